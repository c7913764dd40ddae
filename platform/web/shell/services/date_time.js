// The core's date-time numbers (frame/date_time.hpp: days since 1899-12-30
// in local time, the time of day as the fraction) against the browser's
// clock, which counts milliseconds since 1970-01-01 in UTC.
const DAY_MS = 86400000;
let epochDateTime = null; // the date-time number of 1970-01-01 00:00

export function useUnixEpoch(dateTime) {
  epochDateTime = dateTime;
}

// The browser's clock as a date-time number.
export function nowDateTime() {
  const now = new Date();
  return (now.getTime() - now.getTimezoneOffset() * 60000) / DAY_MS + epochDateTime;
}

// A date-time number as the browser's clock counts it.
export function epochMsOf(dateTime) {
  const localMs = (dateTime - epochDateTime) * DAY_MS;
  return localMs + new Date(localMs).getTimezoneOffset() * 60000;
}

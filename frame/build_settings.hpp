#pragma once

// The settings the build carries: every link the app opens or posts and the
// advert units, in one place. Nothing here is a secret: advert unit
// identifiers and store links are public.
//
// The advert units and the App Store page of the maker's apps name accounts
// that the advert network and Apple hand out, so their defaults name none of
// ours: the units are the network's documented test units, which serve test
// adverts only and never earn for or bill anyone, and the page is one on the
// maker's own site. A build gives its own at configure time
// (PELMORA_AD_UNITS, PELMORA_AD_UNITS_IOS and PELMORA_MORE_APPS_LINK_IOS, see
// frame/build_settings.cmake), which checks them and writes them into the
// configured header read here. The other links are the maker's own names and
// domain; a build may give its own with -D definitions of the same names in
// upper case.

#include <array>
#include <string_view>

#ifdef PELMORA_CONFIGURED_SETTINGS
#include "configured_settings.hpp"
#endif

namespace pelmora::build_settings {

#ifndef PELMORA_FULL_VERSION_LINK
#define PELMORA_FULL_VERSION_LINK \
    "https://play.google.com/store/apps/details?id=com.dravenholt.pelmora.full"
#endif
#ifndef PELMORA_MAKER_PAGE_LINK
#define PELMORA_MAKER_PAGE_LINK "https://www.facebook.com/dravenholt"
#endif
#ifndef PELMORA_MORE_APPS_LINK_IOS
#define PELMORA_MORE_APPS_LINK_IOS "https://www.dravenholt.com/apps"
#endif
#ifndef PELMORA_MORE_APPS_LINK
#define PELMORA_MORE_APPS_LINK "https://play.google.com/store/apps/developer?id=Dravenholt"
#endif
#ifndef PELMORA_SHARE_PICTURE_LINK
#define PELMORA_SHARE_PICTURE_LINK "https://www.dravenholt.com/pelmora/icon-512.png"
#endif
#ifndef PELMORA_SHARE_STORE_LINK
#define PELMORA_SHARE_STORE_LINK \
    "https://play.google.com/store/apps/details?id=com.dravenholt.pelmora"
#endif
#ifndef PELMORA_AD_UNIT_IOS_BANNER
#define PELMORA_AD_UNIT_IOS_BANNER "ca-app-pub-3940256099942544/2934735716"
#endif
#ifndef PELMORA_AD_UNIT_IOS_INTERSTITIAL
#define PELMORA_AD_UNIT_IOS_INTERSTITIAL "ca-app-pub-3940256099942544/4411468910"
#endif
#ifndef PELMORA_AD_UNIT_BANNER
#define PELMORA_AD_UNIT_BANNER "ca-app-pub-3940256099942544/6300978111"
#endif
#ifndef PELMORA_AD_UNIT_INTERSTITIAL
#define PELMORA_AD_UNIT_INTERSTITIAL "ca-app-pub-3940256099942544/1033173712"
#endif

// The store page of the paid full version, on every system.
inline constexpr std::string_view full_version_link = PELMORA_FULL_VERSION_LINK;
inline constexpr std::string_view maker_page_link = PELMORA_MAKER_PAGE_LINK;
inline constexpr std::string_view more_apps_link_ios = PELMORA_MORE_APPS_LINK_IOS;
inline constexpr std::string_view more_apps_link = PELMORA_MORE_APPS_LINK;
inline constexpr std::string_view share_picture_link = PELMORA_SHARE_PICTURE_LINK;
inline constexpr std::string_view share_store_link = PELMORA_SHARE_STORE_LINK;
// Each pair is handed whole, banner unit first, to the advert network.
inline constexpr std::array<std::string_view, 2> ad_units_ios = {
    PELMORA_AD_UNIT_IOS_BANNER, PELMORA_AD_UNIT_IOS_INTERSTITIAL};
inline constexpr std::array<std::string_view, 2> ad_units = {PELMORA_AD_UNIT_BANNER,
                                                            PELMORA_AD_UNIT_INTERSTITIAL};

}  // namespace pelmora::build_settings

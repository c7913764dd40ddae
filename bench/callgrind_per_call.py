#!/usr/bin/python3
"""Instructions per call of FUNCTION in a callgrind output file recorded with
--toggle-collect=FUNCTION: the collected total over the calls made to it.

    callgrind_per_call.py CALLGRIND_OUT FUNCTION
"""

import re
import sys


def main():
    path, function = sys.argv[1], sys.argv[2]
    names, calls, total = {}, 0, 0
    with open(path) as f:
        lines = f.read().splitlines()
    for i, line in enumerate(lines):
        named = re.match(r"c?fn=\((\d+)\)(?: (.*))?$", line)
        if named and named.group(2):
            names[named.group(1)] = named.group(2)
        if named and line.startswith("cfn=") and names.get(named.group(1)) == function:
            calls += int(lines[i + 1].split("=")[1].split()[0])
        if line.startswith("totals:") or line.startswith("summary:"):
            total = int(line.split()[1])
    if calls == 0:
        sys.exit(f"callgrind_per_call: no call of {function} in {path}")
    print(f"{total / calls:.1f}")


if __name__ == "__main__":
    main()

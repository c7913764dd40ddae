#!/usr/bin/env python3
"""Checks that the manual page keeps up with the program: every option and command that
--help lists and every command of the headless script reader is described in it, and groff
formats it without a warning. The script reader's table of commands is also the table of
script commands in the documents given (README.md, docs/*.md): the one of them that holds
it lists each command, as its usage reads, and no other.

Usage: check_man_page.py PELMORA_BINARY MAN_PAGE SCRIPT_READER_SOURCE DOCUMENT...
"""
import re
import subprocess
import sys


def script_commands_table(documents):
    """The first column of the Markdown table of script commands, one entry per command
    (a row may give two, `answer N` / `cancel`), and the file it is in."""
    for document in documents:
        rows = []
        lines = open(document, encoding="utf-8").read().splitlines()
        for number, line in enumerate(lines):
            if re.match(r"^\|\s*command\s*\|\s*effect\s*\|", line):
                for row in lines[number + 2:]:
                    if not row.startswith("|"):
                        break
                    first = re.split(r"(?<!\\)\|", row)[1]
                    rows += [usage.replace("\\|", "|") for usage in re.findall(r"`([^`]+)`", first)]
                return document, rows
    return None, []


def main(binary, man_page, script_source, *documents):
    page = open(man_page, encoding="utf-8").read()
    # In roff a minus is written \-; read the page as it prints.
    text = page.replace("\\-", "-")
    faults = []

    usage = subprocess.run([binary, "--help"], capture_output=True, text=True, check=True).stdout
    options = sorted(set(re.findall(r"(?<![\w-])(--?[a-z][a-z-]*)", usage)))
    if "--help" not in options:
        faults.append("--help printed no options:\n" + usage)
    for option in options:
        # An option is described where it stands at the start of an item: .B/.BI/.BR lines.
        if not re.search(r"^\.(B|BI|BR)\s+%s\b" % re.escape(option), text, re.M) and \
                not re.search(r"^\.BR .*\b%s\b" % re.escape(option.lstrip("-")), text, re.M):
            faults.append("the option %s is not described" % option)

    # CLI11 lists the commands under "Subcommands:", one a line, each with its help.
    listed = usage.split("Subcommands:", 1)[1] if "Subcommands:" in usage else ""
    subcommands = re.findall(r"^\s+([a-z][a-z-]*)\s", listed, re.M)
    commands_section = text.split(".SH COMMANDS", 1)[-1].split(".SH ", 1)[0] \
        if ".SH COMMANDS" in text else ""
    for command in subcommands:
        if not re.search(r"^\.(B|BI)\s+%s(\s|$)" % re.escape(command), commands_section, re.M):
            faults.append("the command %s is not described under COMMANDS" % command)
        if command not in text.split(".SH DESCRIPTION", 1)[0]:
            faults.append("the command %s is not in the SYNOPSIS" % command)

    source = open(script_source, encoding="utf-8").read()
    # The reader's table of commands: {"name", "ARGUMENTS", reader}.
    forms = re.findall(r'^\s*\{"([a-z][a-z-]*)",\s*"([^"]*)",', source, re.M)
    if len(forms) < 5:
        faults.append("found only %d script commands in %s" % (len(forms), script_source))
    commands = [name for name, _ in forms]
    section = text.split('.SH "HEADLESS SCRIPTS"', 1)[-1].split(".SH ", 1)[0]
    for command in commands:
        if not re.search(r"^\.(B|BI)\s+%s(\s|\\c|$)" % re.escape(command), section, re.M):
            faults.append("the script command %s is not described" % command)

    document, listed_usages = script_commands_table(documents)
    if document is None:
        faults.append("no table of script commands (| command | effect |) in " + ", ".join(documents))
    else:
        usages = [(name + " " + arguments).strip() for name, arguments in forms]
        for usage in usages:
            if usage not in listed_usages:
                faults.append("%s: the table of script commands lacks `%s`" % (document, usage))
        for usage in listed_usages:
            if usage not in usages:
                faults.append("%s: the table of script commands lists `%s`, which the reader "
                              "does not take" % (document, usage))

    groff = subprocess.run(["groff", "-man", "-ww", "-z", "-t", man_page],
                           capture_output=True, text=True)
    if groff.returncode != 0 or groff.stderr.strip():
        faults.append("groff warns: " + groff.stderr.strip())

    for fault in faults:
        print(fault)
    return 1 if faults else 0


if len(sys.argv) < 5:
    print(__doc__, file=sys.stderr)
    sys.exit(2)
sys.exit(main(*sys.argv[1:]))

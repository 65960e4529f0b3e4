#!/usr/bin/env python3
"""Runs the batch cases of cases.txt in DOSBox (a real DOS shell, headless) and in talvero-shell,
each on its own copy of the case's folder, and compares the folders afterwards: names without
regard to case, every byte. Cases marked "(promised)" are checked against the bytes given in the
table instead (DOSBox is no faithful DOS there). A case marked "(open)" (or "(promised, open)") is
a known fault not mended yet: it must still differ, and passing it is reported so that the mark
goes. All DOSBox cases run in one DOSBox start.
Usage: dos_diff.py TALVERO-SHELL [CASES]"""
import os, shutil, subprocess, sys, tempfile

here = os.path.dirname(os.path.abspath(__file__))
shell = os.path.abspath(sys.argv[1])
table = sys.argv[2] if len(sys.argv) > 2 else os.path.join(here, "cases.txt")
ARGUMENTS = "one two"


def file_bytes(lines):
    out = b""
    for line in lines:
        if line == "\\x1a":
            out += b"\x1a"
        elif line == "<empty>":
            out += b"\r\n"
        else:
            out += line.encode("cp437") + b"\r\n"
    return out


def parse(path):
    cases, case, block = [], None, None
    for raw in open(path, encoding="utf-8").read().split("\n"):
        if raw.startswith("#") and block is None:
            continue
        if raw.startswith("== "):
            title = raw[3:].strip()
            marks = title[title.rfind("(") + 1:-1].split(", ") if title.endswith(")") else []
            case = {"name": title, "promised": "promised" in marks, "open": "open" in marks,
                    "files": {}, "expect": {}, "absent": []}
            cases.append(case)
            block = None
            continue
        if raw.startswith(("-- ", "++ ", "!! ")):
            name = raw[3:].strip()
            if raw.startswith("!! "):
                case["absent"].append(name)
                block = None
                continue
            block = [] if not name.endswith("/") else None
            (case["files"] if raw.startswith("-- ") else case["expect"])[name] = block
            continue
        if block is not None:
            block.append(raw)
    for case in cases:  # the empty lines between cases belong to no file
        for group in (case["files"], case["expect"]):
            for name, lines in group.items():
                while lines and lines[-1] == "":
                    lines.pop()
    return cases


def make(folder, files):
    os.makedirs(folder)
    for name, lines in files.items():
        path = os.path.join(folder, name.rstrip("/"))
        if lines is None:
            os.makedirs(path, exist_ok=True)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(file_bytes(lines))


def tree(folder):
    """Every file and folder below `folder` by its upper-case relative path."""
    out = {}
    for top, dirs, files in os.walk(folder):
        for d in dirs:
            out[os.path.relpath(os.path.join(top, d), folder).upper()] = None
        for f in files:
            with open(os.path.join(top, f), "rb") as fh:
                out[os.path.relpath(os.path.join(top, f), folder).upper()] = fh.read()
    return out


def main():
    cases = parse(table)
    work = tempfile.mkdtemp(prefix="talvero-differential-")
    failures, known = [], []
    try:
        env = dict(os.environ, XDG_STATE_HOME=os.path.join(work, "state"),
                   SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", LANG="C.UTF-8", LC_ALL="C.UTF-8")
        autoexec = []
        for i, case in enumerate(cases):
            make(os.path.join(work, "ours", str(i)), case["files"])
            if not case["promised"]:
                make(os.path.join(work, "dos", str(i)), case["files"])
                autoexec += [f"mount c {os.path.join(work, 'dos', str(i))}", "c:",
                             f"call CASE.BAT {ARGUMENTS}", "z:", "mount -u c"]
        conf = os.path.join(work, "dosbox.conf")
        with open(conf, "w") as f:
            f.write("[sdl]\noutput=surface\n[dosbox]\nmemsize=16\n[cpu]\ncycles=max\n"
                    "[mixer]\nnosound=true\n[speaker]\npcspeaker=false\n[autoexec]\n"
                    + "\n".join(autoexec + ["exit"]) + "\n")
        # DOSBox keeps a configuration of its own in the home folder: a throwaway one here.
        dosbox_env = dict(env, HOME=os.path.join(work, "home"))
        subprocess.run(["dosbox", "-conf", conf, "-noconsole", "-exit"], env=dosbox_env, timeout=120,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        for i, case in enumerate(cases):
            ours = os.path.join(work, "ours", str(i))
            subprocess.run([shell, "-c", f"CALL CASE.BAT {ARGUMENTS}"], cwd=ours, env=env,
                           stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, timeout=30, check=False)
            got = tree(ours)
            found = []
            if case["promised"]:
                for name, lines in case["expect"].items():
                    if lines is None:  # a folder
                        if got.get(name.rstrip("/").upper(), b"") is not None:
                            found.append(f"{case['name']}: no folder {name}")
                        continue
                    want = file_bytes(lines)
                    if got.get(name.upper()) != want:
                        found.append(f"{case['name']}: {name} holds {got.get(name.upper())!r}, "
                                     f"not {want!r}")
                for name in case["absent"]:
                    if name.upper() in got:
                        found.append(f"{case['name']}: {name} is there")
            else:
                want = tree(os.path.join(work, "dos", str(i)))
                for name in sorted(set(got) | set(want)):
                    if got.get(name, "missing") != want.get(name, "missing"):
                        found.append(f"{case['name']}: {name}: DOS {want.get(name, 'missing')!r}, "
                                     f"talvero-shell {got.get(name, 'missing')!r}")
            if not case["open"]:
                failures += found
            elif found:
                known += found
            else:
                failures.append(f"{case['name']}: passes now: take its (open) mark away")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for difference in known:
        print("OPEN", difference)
    for failure in failures:
        print("FAIL", failure)
    print(f"{len(cases)} cases, {len(failures)} differences, {len(known)} known (open) ones")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

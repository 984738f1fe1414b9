#!/usr/bin/env python3
"""Fails when a source file includes one from a higher layer (see tools/layers.txt).

Usage: check-layers.py [--root DIR] [--layers FILE]
       check-layers.py --selftest
"""
import argparse
import fnmatch
import os
import re
import sys
import tempfile

SOURCE_EXT = (".h", ".hpp", ".c", ".cc", ".cpp")
EXEMPT = ("tests", "bench", "fuzz", "build", ".git")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def read_layers(path):
    layers, isolated, exceptions = [], {}, []
    section = None
    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            if line.startswith("["):
                section = line.strip("[]")
                continue
            if section is None:
                layers.append(line.split())
            elif section == "isolated":
                name, allowed = line.split(":", 1)
                isolated[name.strip()] = allowed.split()
            elif section == "exceptions":
                who, what = line.split()
                exceptions.append((who, what))
    return layers, isolated, exceptions


def matches(entry, path):
    if any(c in entry for c in "*?["):
        return fnmatch.fnmatchcase(path, entry)
    return path == entry or path.startswith(entry + "/")


def layer_of(layers, path):
    """Index of the layer whose most specific (longest) pattern matches the path."""
    best, best_len = None, -1
    for index, patterns in enumerate(layers):
        for entry in patterns:
            if matches(entry, path) and len(entry) > best_len:
                best, best_len = index, len(entry)
    return best


def resolve(root, source, name):
    """Repository-relative path of an included file, or None when it is not ours (generated, system)."""
    candidates = [os.path.normpath(os.path.join(os.path.dirname(source), name)), os.path.normpath(name)]
    for candidate in candidates:
        if not candidate.startswith("..") and os.path.isfile(os.path.join(root, candidate)):
            return candidate.replace(os.sep, "/")
    return None


def source_files(root):
    for folder, dirs, files in os.walk(root):
        rel = os.path.relpath(folder, root)
        if rel == ".":
            dirs[:] = [d for d in dirs if d not in EXEMPT]
        for name in files:
            if name.endswith(SOURCE_EXT):
                yield os.path.normpath(os.path.join(rel, name)).replace(os.sep, "/")


def check(root, layers_file):
    layers, isolated, exceptions = read_layers(layers_file)
    problems = []
    for source in sorted(source_files(root)):
        own = layer_of(layers, source)
        if own is None:
            problems.append(f"{source}: its folder is not listed in {os.path.basename(layers_file)}")
            continue
        with open(os.path.join(root, source), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = resolve(root, source, m.group(1))
                if target is None:
                    continue
                if any(matches(who, source) and target == what for who, what in exceptions):
                    continue
                other = layer_of(layers, target)
                where = f"{source}:{number}: includes {target}"
                if other is None:
                    problems.append(f"{where}, whose folder is not listed")
                    continue
                for name, allowed in isolated.items():
                    if matches(name, source) and own == layer_of(layers, name) \
                            and not any(matches(a, target) for a in allowed):
                        problems.append(f"{where}, but {name} may include only {' '.join(allowed)}")
                if other > own:
                    problems.append(f"{where} ({' '.join(layers[other])}), a layer above its own ({' '.join(layers[own])})")
    return problems


def selftest():
    with tempfile.TemporaryDirectory() as root:
        def write(path, text):
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)
        layers = os.path.join(root, "layers.txt")
        write("platform/Clock.h", "#pragma once\n")
        write("shell/Parse.h", '#include "platform/Clock.h"\n')
        write("shell/Log.h", '#include "Parse.h"\n#include <QString>\n#include "moc_Log.cpp"\n')
        write("app/Main.cpp", '#include "shell/Log.h"\n')
        write("tests/AnyTest.cpp", '#include "app/Main.cpp"\n')
        write("layers.txt", "platform\nexternal/*/*Api.h\nshell\napp\nexternal\n"
                            "[isolated]\nexternal: platform external\n[exceptions]\nexternal/sim shell/Parse.h\n")
        write("external/sim/SimApi.h", '#include "platform/Clock.h"\n')
        write("shell/UsesApi.h", '#include "external/sim/SimApi.h"\n')
        write("external/sim/Sim.cpp", '#include "shell/Parse.h"\n#include "platform/Clock.h"\n')
        clean = check(root, layers)
        assert clean == [], clean
        write("shell/Bad.h", '#include "app/Main.cpp"\n')
        planted = check(root, layers)
        assert len(planted) == 1 and "shell/Bad.h:1: includes app/Main.cpp" in planted[0], planted
        os.remove(os.path.join(root, "shell/Bad.h"))
        write("external/sim/Leak.cpp", '#include "shell/Log.h"\n')
        leaked = check(root, layers)
        assert len(leaked) == 1 and all("external/sim/Leak.cpp" in p for p in leaked), leaked
        os.remove(os.path.join(root, "external/sim/Leak.cpp"))
        write("newfolder/X.cpp", "\n")
        unlisted = check(root, layers)
        assert len(unlisted) == 1 and "not listed" in unlisted[0], unlisted
    print("layer check self-test passed")
    return 0


def main():
    parser = argparse.ArgumentParser()
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--root", default=os.path.dirname(here))
    parser.add_argument("--layers", default=os.path.join(here, "layers.txt"))
    parser.add_argument("--selftest", action="store_true")
    args = parser.parse_args()
    if args.selftest:
        return selftest()
    problems = check(args.root, args.layers)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) break the layering", file=sys.stderr)
        return 1
    print("layering holds")
    return 0


if __name__ == "__main__":
    sys.exit(main())

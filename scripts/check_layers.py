#!/usr/bin/env python3
"""Fails on any #include that runs up the layer graph or leaves it.

Usage: check_layers.py --graph LAYER_GRAPH ROOT

LAYER_GRAPH has one line per layer, "layer: what it may use" (the build writes it from
cmake/VelmorLayers.cmake), and two lines of patterns: "python:" what the Python module may
include (the function table and nothing else of ours) and "tests:" what a test of any layer may
include besides its layer (the one registration call). A file belongs to the layer of its top
folder; a test under tests/LAYER may use what LAYER may, LAYER itself, the test support and the
"tests:" patterns. Every quoted include names a path from the root that starts with a layer's
folder (or tests/ in a test): one that climbs with "../" or starts anywhere else is refused.
"""
import argparse
import fnmatch
import os
import re
import sys

SOURCE_ENDINGS = ('.h', '.hpp', '.cpp', '.cc', '.c', '.def', '.inc')
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
PATTERN_LINES = ('python', 'tests')


def read_graph(path):
    uses = {}
    for line in open(path, encoding='utf-8'):
        if ':' not in line:
            continue
        layer, rest = line.split(':', 1)
        uses[layer.strip()] = rest.split()
    return uses


def matches(target, patterns):
    return any(fnmatch.fnmatch(target, pattern) for pattern in patterns)


def refusal(layer, target, uses, in_tests):
    """Why a file of `layer` (a test of it when `in_tests`) may not include `target`, or None."""
    parts = target.split('/')
    if '..' in parts or parts[0] == '.':
        return 'climbs out of its folder'
    if layer == 'python':
        return None if matches(target, uses['python']) else 'is not the function table'
    if in_tests and (parts[0] == 'tests' or matches(target, uses.get('tests', []))):
        return None
    top = parts[0]
    if top not in uses or top in PATTERN_LINES:
        return 'names a folder outside the layer graph'
    if top == layer or top in uses.get(layer, []):
        return None
    return 'runs up the layer graph'


def check(root, uses):
    bad = []
    for dirpath, _, files in os.walk(root):
        rel = os.path.relpath(dirpath, root)
        parts = rel.split(os.sep)
        in_tests = parts[0] == 'tests'
        if in_tests:
            if len(parts) < 2:
                continue
            # A layer's tests see the layer and the fixture builders, which sit on container.
            layer = parts[1] if parts[1] != 'support' else 'container'
        else:
            layer = parts[0]
        if layer not in uses or (layer in PATTERN_LINES and layer != 'python'):
            continue
        for name in files:
            if not name.endswith(SOURCE_ENDINGS):
                continue
            path = os.path.join(dirpath, name)
            with open(path, encoding='utf-8', errors='replace') as source:
                for number, line in enumerate(source, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    target = match.group(1)
                    why = refusal(layer, target, uses, in_tests)
                    if why:
                        bad.append(f'{os.path.relpath(path, root)}:{number}: {layer} may not include "{target}": {why}')
    return bad


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--graph', required=True)
    parser.add_argument('root')
    args = parser.parse_args()
    uses = read_graph(args.graph)
    bad = check(args.root, uses)
    for line in bad:
        print(line)
    print(f'{len(bad)} includes run up or out of the layer graph')
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main())

#!/usr/bin/env python3
"""Fails on any #include that runs up the layer graph.

Usage: check_layers.py --graph LAYER_GRAPH ROOT

LAYER_GRAPH has one line per layer, "layer: what it may use" (the build writes it from
cmake/VelmorLayers.cmake). A file belongs to the layer of its top folder; a test under
tests/LAYER may use what LAYER may, LAYER itself and the test support; the Python module may
include the function table (capi/*.def) and nothing else of ours.
"""
import argparse
import fnmatch
import os
import re
import sys

SOURCE_ENDINGS = ('.h', '.hpp', '.cpp', '.cc', '.def', '.inc')
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def read_graph(path):
    uses = {}
    for line in open(path, encoding='utf-8'):
        if ':' not in line:
            continue
        layer, rest = line.split(':', 1)
        uses[layer.strip()] = rest.split()
    return uses


def allowed(layer, target, uses):
    """Whether a file of `layer` may include `target` (a path from the root)."""
    if layer == 'python':
        return any(fnmatch.fnmatch(target, pattern) for pattern in uses['python'])
    top = target.split('/')[0]
    if top not in uses and top != 'tests':
        return True  # not ours: a system or generated header
    if top == layer:
        return True
    return top in uses.get(layer, [])


def check(root, uses):
    bad = []
    for dirpath, _, files in os.walk(root):
        rel = os.path.relpath(dirpath, root)
        parts = rel.split(os.sep)
        if parts[0] == 'tests':
            if len(parts) < 2:
                continue
            # A layer's tests see the layer and the fixture builders, which sit on container.
            layer = parts[1] if parts[1] != 'support' else 'container'
            extra = {'tests'}
        else:
            layer = parts[0]
            extra = set()
        if layer not in uses:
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
                    if target.split('/')[0] in extra or allowed(layer, target, uses):
                        continue
                    bad.append(f'{os.path.relpath(path, root)}:{number}: {layer} may not include "{target}"')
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
    print(f'{len(bad)} includes run up the layer graph')
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main())

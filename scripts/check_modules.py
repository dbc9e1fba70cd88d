#!/usr/bin/env python3
"""Checks that the folders and the declared dependencies of the modules agree with the includes.

It reads build/modules.json, which CMake writes at every configure (cmake/Modules.cmake): each target with its
folder, its sources and the dependencies it declares itself. A module (made by qs_module) owns every file of its
folder but those of a module nested in it. Then, for every module and every program (executables, tests,
benchmarks), it reports, one line each:
  - undeclared: an include of another module's file whose module is not a direct, declared dependency. A
    dependency reached through another one does not count: a module names what it uses itself, so removing a
    dependency somewhere below never breaks a module above it.
  - unused: a declared dependency on one of our modules of which no file of the target includes anything.
    Outside libraries (qs_dep_*, OpenSSL, GoogleTest, ...) are not judged.
  - layer: a module depending on a layer above its own (engine < platform < game < app).
  - nested: a module folder inside another module's folder.
  - cycle: modules that depend on each other, around a loop.
A program may include what the modules it links bring along. Its files are its sources and the headers they
include that no module owns (tests/support, the benchmarks' helpers); a module's are the sources this
configuration builds and every header of its folder. Includes are read as written, whatever #if is around them;
run the check on each configuration (./test does it for the native, web and playable builds).

Usage: scripts/check_modules.py [--build DIR] [--source DIR]   (exit 1 on any problem)
"""
import argparse
import json
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
HEADER_EXTENSIONS = (".h", ".hpp", ".inl")
# Which layers a module of each layer may depend on.
LAYERS = {"engine": {"engine"}, "platform": {"engine", "platform"}, "game": {"engine", "platform", "game"},
          "app": {"engine", "platform", "game", "app"}}


class Target:
    def __init__(self, entry, root):
        self.name = entry["name"]
        self.dir = rel(entry["dir"], root)
        self.module_dir = rel(entry["module_dir"], root) if "module_dir" in entry else None
        self.deps = []
        for dep in entry.get("deps", []):
            if dep not in self.deps:
                self.deps.append(dep)
        self.sources = set()
        for source in entry.get("sources", []):
            path = source if os.path.isabs(source) else os.path.join(entry["dir"], source)
            path = rel(path, root)
            if path is not None and os.path.isfile(os.path.join(root, path)):
                self.sources.add(path)
        self.includes = [d for d in (rel(i, root) for i in entry.get("includes", [])) if d is not None]

    def where(self, root):
        """The file in which this target's dependencies are declared, for the messages."""
        if self.module_dir is not None:
            return join(self.module_dir, "CMakeLists.txt")
        if self.dir == "tests" and self.sources:
            # tests/CMakeLists.txt makes one test per module folder, which adds to it in a deps.cmake.
            folder = os.path.commonpath(sorted(self.sources)).replace(os.sep, "/")
            if os.path.isfile(os.path.join(root, folder)):
                folder = os.path.dirname(folder)
            if folder != "tests":
                return join(folder, "deps.cmake")
        return join(self.dir, "CMakeLists.txt")


def rel(path, root):
    """path relative to root with forward slashes, or None when it lies outside (generated files)."""
    path = os.path.relpath(os.path.abspath(path), root)
    if path == os.curdir:
        return ""
    if path.startswith(os.pardir):
        return None
    return path.replace(os.sep, "/")


def join(folder, name):
    return f"{folder}/{name}" if folder else name


def inside(path, folder):
    return folder == "" or path == folder or path.startswith(folder + "/")


class Checker:
    def __init__(self, manifest, root):
        self.root = root
        self.targets = [Target(entry, root) for entry in manifest["targets"]]
        self.by_name = {t.name: t for t in self.targets}
        self.modules = {t.name: t for t in self.targets if t.module_dir is not None}
        # Deepest folders first, so that a file belongs to the innermost module around it.
        self.by_depth = sorted(self.modules.values(), key=lambda m: m.module_dir.count("/"), reverse=True)
        self.problems = []
        self.include_cache = {}

    def owner(self, path):
        for module in self.by_depth:
            if inside(path, module.module_dir) and module.module_dir != "":
                return module
        return None

    def read_includes(self, path):
        if path not in self.include_cache:
            found = []
            try:
                with open(os.path.join(self.root, path), encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        match = INCLUDE.match(line)
                        if match:
                            found.append((number, match.group(1), match.group(2)))
            except OSError:
                pass
            self.include_cache[path] = found
        return self.include_cache[path]

    def resolve(self, path, quote, name, target):
        """The file an include names, relative to the root, or None for an outside library's."""
        candidates = []
        if quote == '"':
            candidates.append(os.path.dirname(path))
        candidates.append("")
        candidates.extend(target.includes)
        for folder in candidates:
            full = os.path.normpath(os.path.join(self.root, folder, name))
            if os.path.isfile(full):
                return rel(full, self.root)
        return None

    def files_of(self, target):
        """The files a target is made of: see the module's docstring."""
        files = set(target.sources)
        if target.module_dir is not None:
            base = os.path.join(self.root, target.module_dir)
            for folder, subfolders, names in os.walk(base):
                subfolders.sort()
                for name in sorted(names):
                    if name.endswith(HEADER_EXTENSIONS):
                        path = rel(os.path.join(folder, name), self.root)
                        if self.owner(path) is target:
                            files.add(path)
        return files

    def check_target(self, target):
        """Each include of another module's file: (including file, line, include text, owning module)."""
        uses = []
        # A program reads the headers of a module whose sources it compiles as its own.
        borrowed = self.borrowed(target)
        todo = sorted(self.files_of(target))
        seen = set(todo)
        while todo:
            path = todo.pop(0)
            for number, quote, name in self.read_includes(path):
                found = self.resolve(path, quote, name, target)
                if found is None:
                    continue
                module = self.owner(found)
                if module is None or module in borrowed:
                    # A helper header of the program's own (tests/support, bench/engine): part of it.
                    if found not in seen:
                        seen.add(found)
                        todo.append(found)
                    if module is None:
                        continue
                if module is not target:
                    uses.append((path, number, f"{quote}{name}{'>' if quote == '<' else quote}", module))
        return uses, borrowed

    def closure(self, target):
        """Every target a target reaches through its declared dependencies."""
        reached, todo = set(), list(target.deps)
        while todo:
            name = todo.pop()
            if name in reached:
                continue
            reached.add(name)
            other = self.by_name.get(name)
            if other is not None:
                todo.extend(other.deps)
                if other.module_dir is None:
                    # A library built from some of a module's sources brings that module's headers along.
                    todo.extend(m.name for m in self.borrowed(other))
        return reached

    def borrowed(self, target):
        """The modules some of whose sources a program compiles itself (the playable ad, a test of one backend)."""
        if target.module_dir is not None:
            return set()
        return {self.owner(s) for s in target.sources} - {None}

    def report(self, target, text):
        self.problems.append(f"{target.name}: {text}")

    def run(self):
        for target in self.targets:
            uses, borrowed = self.check_target(target)
            is_module = target.module_dir is not None
            # A module names each module it uses; a program (a test, a benchmark, an executable) may use what its
            # dependencies bring along.
            declared = set(target.deps) if is_module else self.closure(target) | {m.name for m in borrowed}
            where = target.where(self.root)
            # One line per missing dependency: its first include, and where the others are.
            missing = {}
            for path, number, include, module in uses:
                if module.name not in declared:
                    missing.setdefault(module.name, []).append((path, number, include))
            for name, places in missing.items():
                path, number, include = places[0]
                others = [f"{p}:{n}" for p, n, _ in places[1:]]
                also = ""
                if others:
                    also = "; also " + ", ".join(others[:3]) + (f" and {len(others) - 3} more" if len(others) > 3 else "")
                self.report(target, f"{path}:{number}: #include {include}: undeclared dependency on {name} "
                                    f"(add it to {where}, or stop including it{also})")
            used = {module.name for _, _, _, module in uses}
            for dep in target.deps:
                if dep in self.modules and dep not in used and dep != target.name:
                    self.report(target, f"{where}: unused dependency on {dep}: no file of {target.name} includes "
                                        f"a file of {self.modules[dep].module_dir}/ (remove it)")
        self.check_layers()
        self.check_nesting()
        self.check_cycles()
        return self.problems

    def check_layers(self):
        for module in self.modules.values():
            layer = module.module_dir.split("/")[0]
            if layer not in LAYERS:
                continue
            for dep in module.deps:
                other = self.modules.get(dep)
                if other is None:
                    continue
                other_layer = other.module_dir.split("/")[0]
                if other_layer in LAYERS and other_layer not in LAYERS[layer]:
                    self.report(module, f"{module.where(self.root)}: depends on {dep} of {other_layer}/, a layer "
                                        f"above {layer}/")

    def check_nesting(self):
        for module in self.modules.values():
            for other in self.modules.values():
                if other is not module and other.module_dir != "" and module.module_dir != other.module_dir \
                        and inside(module.module_dir, other.module_dir):
                    self.report(module, f"{module.module_dir}/ is a module folder inside {other.name}'s folder "
                                        f"{other.module_dir}/ (move it beside it)")

    def check_cycles(self):
        graph = {name: [d for d in m.deps if d in self.modules and d != name] for name, m in self.modules.items()}
        # Tarjan's strongly connected components, without recursion.
        index, low, stack, on_stack, components = {}, {}, [], set(), []
        counter = 0
        for start in sorted(graph):
            if start in index:
                continue
            work = [(start, 0)]
            while work:
                node, i = work.pop()
                if i == 0:
                    index[node] = low[node] = counter
                    counter += 1
                    stack.append(node)
                    on_stack.add(node)
                recurse = False
                for j in range(i, len(graph[node])):
                    nxt = graph[node][j]
                    if nxt not in index:
                        work.append((node, j + 1))
                        work.append((nxt, 0))
                        recurse = True
                        break
                    if nxt in on_stack:
                        low[node] = min(low[node], index[nxt])
                if recurse:
                    continue
                if low[node] == index[node]:
                    component = []
                    while True:
                        member = stack.pop()
                        on_stack.discard(member)
                        component.append(member)
                        if member == node:
                            break
                    if len(component) > 1:
                        components.append(sorted(component))
                if work:
                    parent = work[-1][0]
                    low[parent] = min(low[parent], low[node])
        for component in components:
            loop = self.loop_in(component, graph)
            self.report(self.modules[loop[0]], "dependency cycle: " + " -> ".join(loop))

    @staticmethod
    def loop_in(component, graph):
        """One loop through the first module of a strongly connected component, found breadth first."""
        members = set(component)
        start = component[0]
        previous = {start: None}
        queue = [start]
        while queue:
            node = queue.pop(0)
            for nxt in graph[node]:
                if nxt == start:
                    path = [node]
                    while previous[path[-1]] is not None:
                        path.append(previous[path[-1]])
                    return list(reversed(path)) + [start]
                if nxt in members and nxt not in previous:
                    previous[nxt] = node
                    queue.append(nxt)
        return component


def main(argv=None):
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", default=os.path.dirname(here), help="the checkout (default: this one)")
    parser.add_argument("--build", default=None, help="the configured build folder (default: SOURCE/build)")
    args = parser.parse_args(argv)
    root = os.path.abspath(args.source)
    build = os.path.abspath(args.build or os.path.join(root, "build"))
    manifest_path = os.path.join(build, "modules.json")
    try:
        with open(manifest_path, encoding="utf-8") as f:
            manifest = json.load(f)
    except (OSError, ValueError) as error:
        print(f"check_modules: cannot read {manifest_path} ({error}); configure the build first", file=sys.stderr)
        return 2
    problems = Checker(manifest, root).run()
    for problem in problems:
        print(problem)
    if problems:
        print(f"check_modules: {len(problems)} problem(s)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""scripts/check_modules.py on small trees configured by CMake with the project's own cmake/Modules.cmake: a clean
tree, then one fault at a time."""
import contextlib
import importlib.util
import io
import os
import shutil
import subprocess
import tempfile
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
_spec = importlib.util.spec_from_file_location("check_modules", os.path.join(ROOT, "scripts", "check_modules.py"))
check_modules = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(check_modules)

# Two engine modules, a game module whose dependency comes through a variable, one above it, an outside library
# nobody includes, and a test program reaching the engine through the module it links and a helper header of its
# own.
CLEAN = {
    "CMakeLists.txt": f"""cmake_minimum_required(VERSION 3.25)
project(Fixture LANGUAGES CXX)
include({ROOT}/cmake/Modules.cmake)
add_library(qs_dep_outside INTERFACE)
add_subdirectory(engine)
add_subdirectory(game)
add_executable(test_ui tests/UiTest.cpp)
target_link_libraries(test_ui PRIVATE game_ui)
""",
    "engine/CMakeLists.txt": "qs_add_subfolders()\n",
    "engine/core/CMakeLists.txt": "qs_module(engine_core DEPS qs_dep_outside)\n",
    "engine/core/Core.h": "#pragma once\n#include <vector>\n",
    "engine/core/Core.cpp": '#include "engine/core/Core.h"\n',
    "engine/ui/CMakeLists.txt": "qs_module(engine_ui DEPS engine_core)\n",
    "engine/ui/Ui.h": '#pragma once\n#include "engine/core/Core.h"\n',
    "engine/ui/Ui.cpp": '#include "Ui.h"\n',
    "game/CMakeLists.txt": "qs_add_subfolders()\n",
    # The dependency comes through a variable, as the build sets it.
    "game/data/CMakeLists.txt": "set(base engine_core)\nqs_module(game_data DEPS ${base})\n",
    "game/data/Data.h": '#pragma once\n#include "engine/core/Core.h"\n',
    "game/data/Data.cpp": '#include "game/data/Data.h"\n',
    "game/ui/CMakeLists.txt": "qs_module(game_ui DEPS engine_core engine_ui game_data)\n",
    "game/ui/Screen.h": '#pragma once\n#include "engine/ui/Ui.h"\n#include "engine/core/Core.h"\n',
    "game/ui/Screen.cpp": '#include "game/ui/Screen.h"\n// #include "game/audio/Gone.h" is only a comment\n'
                          '#include "game/data/Data.h"\n',
    # A module the test program does not reach.
    "game/audio/CMakeLists.txt": "qs_module(game_audio DEPS engine_core)\n",
    "game/audio/Audio.h": '#pragma once\n#include "engine/core/Core.h"\n',
    "game/audio/Audio.cpp": '#include "game/audio/Audio.h"\n',
    "tests/support/Helper.h": '#pragma once\n#include "game/data/Data.h"\n',
    "tests/UiTest.cpp": '#include "engine/core/Core.h"\n#include "game/ui/Screen.h"\n#include "tests/support/Helper.h"\n',
}


def with_changes(**changes):
    """The clean tree with files replaced, added, or removed (None); a key spells a path with __ for / and _ for
    the dot of the extension (game__ui__Screen_h)."""
    tree = dict(CLEAN)
    for key, text in changes.items():
        head, _, extension = key.replace("__", "/").rpartition("_")
        path = f"{head}.{extension}"
        if text is None:
            tree.pop(path)
        else:
            tree[path] = text
    return tree


def check(tree):
    """(exit status, problem lines) of the script over the tree, configured in a scratch folder."""
    scratch = tempfile.mkdtemp(prefix="check_modules_")
    try:
        source = os.path.join(scratch, "src")
        for path, text in tree.items():
            full = os.path.join(source, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)
        build = os.path.join(scratch, "build")
        configure = subprocess.run([os.environ.get("CMAKE", "cmake"), "-S", source, "-B", build], capture_output=True, text=True)
        if configure.returncode != 0:
            raise AssertionError("the fixture does not configure:\n" + configure.stdout + configure.stderr)
        out, err = io.StringIO(), io.StringIO()
        with contextlib.redirect_stdout(out), contextlib.redirect_stderr(err):
            status = check_modules.main(["--source", source, "--build", build])
        return status, out.getvalue().splitlines()
    finally:
        shutil.rmtree(scratch)


class CheckModules(unittest.TestCase):
    def test_each_fault_is_one_line_naming_the_module_the_place_and_the_fix(self):
        cases = [
            ("clean", CLEAN, []),
            ("includes reached only through another dependency are undeclared, all in one line",
             with_changes(game__ui__CMakeLists_txt="qs_module(game_ui DEPS engine_ui game_data)\n",
                          game__ui__Extra_h='#pragma once\n#include "engine/core/Core.h"\n'),
             ['game_ui: game/ui/Extra.h:2: #include "engine/core/Core.h": undeclared dependency on engine_core '
              '(add it to game/ui/CMakeLists.txt, or stop including it; also game/ui/Screen.h:3)']),
            ("a program's include of a module it does not reach",
             with_changes(tests__UiTest_cpp=CLEAN["tests/UiTest.cpp"] + '#include "game/audio/Audio.h"\n'),
             ['test_ui: tests/UiTest.cpp:4: #include "game/audio/Audio.h": undeclared dependency on game_audio '
              '(add it to CMakeLists.txt, or stop including it)']),
            ("a program's own helper header is read as part of it",
             with_changes(tests__support__Helper_h='#pragma once\n#include "game/audio/Audio.h"\n'),
             ['test_ui: tests/support/Helper.h:2: #include "game/audio/Audio.h": undeclared dependency on '
              'game_audio']),
            ("a dependency nothing includes",
             with_changes(game__data__CMakeLists_txt="qs_module(game_data DEPS engine_core engine_ui)\n"),
             ["game_data: game/data/CMakeLists.txt: unused dependency on engine_ui: no file of game_data includes "
              "a file of engine/ui/ (remove it)"]),
            ("a source left out of this configuration is not read",
             with_changes(game__data__CMakeLists_txt="qs_module(game_data DEPS engine_core EXCLUDE Other.cpp)\n",
                          game__data__Other_cpp='#include "engine/ui/Ui.h"\n'),
             []),
            ("a module folder inside another module's folder",
             with_changes(game__ui__widgets__CMakeLists_txt="qs_module(game_ui_widgets DEPS engine_core)\n",
                          game__ui__widgets__Button_cpp='#include "engine/core/Core.h"\n'),
             ["game_ui_widgets: game/ui/widgets/ is a module folder inside game_ui's folder game/ui/ (move it "
              "beside it)"]),
            ("modules that need each other",
             with_changes(game__data__CMakeLists_txt="qs_module(game_data DEPS engine_core game_ui)\n",
                          game__data__Data_cpp='#include "game/data/Data.h"\n#include "game/ui/Screen.h"\n',
                          game__ui__CMakeLists_txt="qs_module(game_ui DEPS engine_core engine_ui game_data)\n"),
             ["game_data: dependency cycle: game_data -> game_ui -> game_data"]),
            ("the engine depending on the game",
             with_changes(engine__ui__CMakeLists_txt="qs_module(engine_ui DEPS engine_core game_data)\n",
                          engine__ui__Ui_cpp='#include "Ui.h"\n#include "game/data/Data.h"\n'),
             ["engine_ui: engine/ui/CMakeLists.txt: depends on game_data of game/, a layer above engine/"]),
        ]
        for name, tree, expected in cases:
            with self.subTest(name):
                status, lines = check(tree)
                self.assertEqual(status, 1 if expected else 0, lines)
                self.assertEqual(len(lines), len(expected), lines)
                for want in expected:
                    self.assertTrue(any(line.startswith(want) for line in lines), f"{want!r} not in {lines}")

    def test_a_missing_manifest_is_said_and_fails(self):
        with tempfile.TemporaryDirectory() as empty:
            err = io.StringIO()
            with contextlib.redirect_stderr(err):
                status = check_modules.main(["--source", empty, "--build", empty])
            self.assertEqual(status, 2)
            self.assertIn("configure the build first", err.getvalue())


if __name__ == "__main__":
    unittest.main()

#!/usr/bin/env python3
"""Checks that the includes of src/ follow the layer order written in CONVENTIONS.md.

Every folder of src/ with a CMakeLists.txt is one layer (a library). The order is the list in the
first fenced block under the heading "## Layers" of CONVENTIONS.md, lowest first; a folder may
include only the folders listed above it. The check also holds each library's link line (the
orvel_* names after DEPS) to the folders that its files include, and keeps the third-party
headers of the platform and the physics back end in their own folders. A project header is found
however it is named: "folder/File.h", <folder/File.h> or a path relative to the including file.

The GL state is set only through renderer/GLState: outside it and the platform layer, no file
calls the GL functions that change blending, depth, stencil, culling, switches, texture units,
texture bindings or programs. The folders whose drawing has moved behind the renderer's classes
(CLEAN_FOLDERS) call no GL or GLU function at all, except the files of NOT_YET_MOVED, which still
draw straight through GL; a listed file that calls GL no longer is reported, to be taken off.

  --root DIR             check the tree in DIR (its src/ and CONVENTIONS.md) instead of this one
  --not-yet-moved FILE   a file under src/ of a clean folder that may still call GL, in place of
                         the list below; given again for each file, or once as '' for none

Exits 1 and lists every offending include or link line; prints one summary line otherwise.
"""

import os
import re
import sys

USAGE = "usage: check-layers.py [--root DIR] [--not-yet-moved FILE]..."
ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
GIVEN_NOT_YET_MOVED = None
arguments = sys.argv[1:]
while arguments:
    if len(arguments) < 2 or arguments[0] not in ("--root", "--not-yet-moved"):
        sys.exit(USAGE)
    option, value = arguments[0], arguments[1]
    arguments = arguments[2:]
    if option == "--root":
        ROOT = os.path.abspath(value)
    else:
        GIVEN_NOT_YET_MOVED = (GIVEN_NOT_YET_MOVED or ()) + ((os.path.normpath(value),) if value else ())
SRC = os.path.join(ROOT, "src")

# Third-party headers that only one place may include: a pattern on the header's name, and the
# folders (or single files) allowed to include it.
RESTRICTED_HEADERS = [
    (re.compile(r"^SDL"), ("platform",), "SDL"),
    (re.compile(r"^(ft2build\.h|freetype/)"), ("platform",), "FreeType"),
    (re.compile(r"^fontconfig/"), ("platform",), "fontconfig"),
    (re.compile(r"^(bullet/|btBullet|BulletCollision/|BulletDynamics/|LinearMath/)"), ("physics/newton",),
     "Bullet"),
    (re.compile(r"^GL/"), ("platform", "renderer/GLExtensions.h", "renderer/GLExtensions.cpp"), "GL headers"),
]

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')

# GL calls that change the drawing state, and the files allowed to make them.
STATE_CALL = re.compile(r"\bgl(Enable|Disable|BlendFunc|BlendEquation(?:EXT)?|DepthFunc|DepthMask|ColorMask|StencilFunc|StencilOp|"
                        r"StencilFuncSeparateATI|StencilOpSeparateATI|ActiveStencilFaceEXT|CullFace|FrontFace|"
                        r"AlphaFunc|BindTexture|DeleteTextures|BindProgramARB|PushAttrib|PopAttrib|"
                        r"ActiveTextureARB)\s*\(")
STATE_OWNERS = ("platform",)
STATE_OWNER_FILES = ("renderer/GLState.cpp", "renderer/Renderer.cpp", "renderer/GLExtensions.cpp")
# Any GL or GLU call, and the folders that make none: their drawing goes through renderer/. A file
# named in NOT_YET_MOVED still draws straight through GL; its folder is held for its other files.
GL_CALL = re.compile(r"\b(glu?[A-Z]\w*)\s*\(")
CLEAN_FOLDERS = ("base", "math", "resources", "lighting", "scene", "physics/newton", "physics", "models", "effects",
                 "audio", "text", "gui", "app/level", "app")
NOT_YET_MOVED = ()
if GIVEN_NOT_YET_MOVED is not None:
    NOT_YET_MOVED = GIVEN_NOT_YET_MOVED
COMMENT = re.compile(r"//.*")
LIBRARY = re.compile(r"orvel_library\(\s*(\w+)(.*?)\)", re.S)


def read_layer_order():
    path = os.path.join(ROOT, "CONVENTIONS.md")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    heading = text.find("\n## Layers")
    if heading < 0:
        sys.exit("check-layers: CONVENTIONS.md has no '## Layers' heading")
    block = re.search(r"```[a-z]*\n(.*?)```", text[heading:], re.S)
    if not block:
        sys.exit("check-layers: the '## Layers' section of CONVENTIONS.md has no fenced list")
    return [line.split()[0] for line in block.group(1).splitlines() if line.strip()]


def library_folders():
    """Maps each folder of src/ that builds a library to its target name and link line."""
    libraries = {}
    for folder, _, files in os.walk(SRC):
        if "CMakeLists.txt" not in files or folder == SRC:
            continue
        with open(os.path.join(folder, "CMakeLists.txt"), encoding="utf-8") as f:
            cmake = re.sub(r"#.*", "", f.read())
        match = LIBRARY.search(cmake)
        if not match:
            continue
        body = match.group(2)
        deps = set()
        if "DEPS" in body:
            deps = set(re.findall(r"\borvel_(\w+)", body.split("DEPS", 1)[1]))
        libraries[os.path.relpath(folder, SRC)] = ("orvel_" + match.group(1), deps)
    return libraries


def folder_of(relative_path, folders):
    """The deepest library folder that holds the file directly."""
    directory = os.path.dirname(relative_path)
    return directory if directory in folders else None


def project_header(header, relative, kind):
    """The header's path under src/ when it is one of the project's, else None."""
    candidates = []
    if kind == '"':
        candidates.append(os.path.normpath(os.path.join(os.path.dirname(relative), header)))
    candidates.append(os.path.normpath(header))
    for candidate in candidates:
        if not candidate.startswith("..") and os.path.isfile(os.path.join(SRC, candidate)):
            return candidate
    return None


def main():
    order = read_layer_order()
    libraries = library_folders()
    problems = []

    for folder in libraries:
        if folder not in order:
            problems.append(f"CONVENTIONS.md: the layer list does not name src/{folder}")
    for folder in order:
        if folder not in libraries:
            problems.append(f"CONVENTIONS.md: the layer list names src/{folder}, which builds no library")
    rank = {folder: index for index, folder in enumerate(order)}
    target_folder = {target[len("orvel_"):]: folder for folder, (target, _) in libraries.items()}

    included = {folder: set() for folder in libraries}
    still_calling_gl = set()
    for directory, _, files in os.walk(SRC):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(directory, name)
            relative = os.path.relpath(path, SRC)
            source = folder_of(relative, libraries)
            if source is None:
                problems.append(f"src/{relative}: lies in no library folder")
                continue
            owns_state = source in STATE_OWNERS or relative in STATE_OWNER_FILES
            not_yet_moved = relative in NOT_YET_MOVED
            draws_through_renderer = source in CLEAN_FOLDERS and not not_yet_moved
            with open(path, encoding="utf-8") as f:
                for number, line in enumerate(f, 1):
                    where = f"src/{relative}:{number}"
                    code = COMMENT.sub("", line)
                    call = None if owns_state else STATE_CALL.search(code)
                    if call:
                        problems.append(f"{where}: calls gl{call.group(1)}; the GL state is set through "
                                        f"renderer/GLState.h")
                    elif draws_through_renderer:
                        gl = GL_CALL.search(code)
                        if gl:
                            problems.append(f"{where}: calls {gl.group(1)}; src/{source} draws through the "
                                            f"renderer's classes (renderer/), not through GL")
                    elif not_yet_moved and GL_CALL.search(code):
                        still_calling_gl.add(relative)
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    kind, header = match.groups()
                    if kind == "<":
                        for pattern, allowed, what in RESTRICTED_HEADERS:
                            if pattern.search(header) and source not in allowed and relative not in allowed:
                                problems.append(f"{where}: includes <{header}>; only {', '.join(allowed)} "
                                                f"may include {what}")
                    resolved = project_header(header, relative, kind)
                    if resolved is None:
                        continue
                    target = folder_of(resolved, libraries)
                    if target is None or target == source:
                        continue
                    included[source].add(target)
                    if source in rank and target in rank and rank[target] > rank[source]:
                        problems.append(f"{where}: {source} includes \"{header}\" from {target}, "
                                        f"which lies above it in the layer order")

    for relative in NOT_YET_MOVED:
        if os.path.isfile(os.path.join(SRC, relative)) and relative not in still_calling_gl:
            problems.append(f"scripts/check-layers.py: src/{relative} is listed in NOT_YET_MOVED but calls no GL "
                            f"function; take it off the list")

    for folder, (target, deps) in sorted(libraries.items()):
        linked = {target_folder[d] for d in deps if d in target_folder}
        unknown = sorted(d for d in deps if d not in target_folder)
        for name in unknown:
            problems.append(f"src/{folder}/CMakeLists.txt: links orvel_{name}, which no folder builds")
        for missing in sorted(included[folder] - linked):
            problems.append(f"src/{folder}/CMakeLists.txt: {target} includes {missing} but does not link "
                            f"{libraries[missing][0]}")
        for extra in sorted(linked - included[folder]):
            problems.append(f"src/{folder}/CMakeLists.txt: {target} links {libraries[extra][0]} but includes "
                            f"nothing from {extra}")

    if problems:
        print("\n".join(problems))
        print(f"check-layers: {len(problems)} problem(s)")
        return 1
    edges = sum(len(targets) for targets in included.values())
    print(f"check-layers: {len(libraries)} layers, {edges} edges between them, all in order")
    return 0


if __name__ == "__main__":
    sys.exit(main())

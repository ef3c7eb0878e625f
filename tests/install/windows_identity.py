"""Checks what the Windows program says of itself.

The version resource must carry the project's version, the product's
name, a description and the copyright; the manifest must ask for the
invoker's rights and name Windows 10 and 11 as supported; the program must
import nothing but the system's own DLLs, carry no link time stamp, and
stay small. It must be hardened: relocatable anywhere in a 64-bit address
space, with data never executable, aware of terminal servers, and built
with a stack protector, whose canary comes from the system's random
numbers, and with fortified calls.

    windows_identity.py ROVNICE_EXE VERSION
"""
import glob
import os
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

import pefile

RT_MANIFEST = 24
WINDOWS_10_AND_11 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"
SYSTEM_DLLS = {"KERNEL32.DLL", "USER32.DLL", "MSVCRT.DLL", "ADVAPI32.DLL"}
HARDENING_FLAGS = {"IMAGE_DLLCHARACTERISTICS_HIGH_ENTROPY_VA": 0x0020,
                   "IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE": 0x0040,
                   "IMAGE_DLLCHARACTERISTICS_NX_COMPAT": 0x0100,
                   "IMAGE_DLLCHARACTERISTICS_TERMINAL_SERVER_AWARE": 0x8000}
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def version_strings(pe):
    strings = {}
    for info in getattr(pe, "FileInfo", []):
        for entry in info:
            if entry.Key == b"StringFileInfo":
                for table in entry.StringTable:
                    strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
    return strings


def manifest(pe):
    for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if kind.id == RT_MANIFEST:
            data = kind.directory.entries[0].directory.entries[0].data.struct
            return pe.get_data(data.OffsetToData, data.Size)
    return None


def own_undefined_symbols(build_dir):
    """What the program's own objects call from elsewhere: the libraries of
    its three layers, read with mingw-w64's nm."""
    libraries = sorted(glob.glob(os.path.join(build_dir, "src", "*", "*.a")))
    nm = shutil.which("x86_64-w64-mingw32-nm")
    if not libraries or nm is None:
        failures.append(f"cannot read the program's own objects in {build_dir}/src (mingw-w64's nm)")
        return set()
    listing = subprocess.run([nm, "-u", *libraries], check=True, capture_output=True, text=True).stdout
    return {line.split()[-1] for line in listing.splitlines() if line.strip().startswith("U ")}


def main(path, version):
    pe = pefile.PE(path)
    strings = version_strings(pe)
    for name, expected in [("FileVersion", version), ("ProductVersion", version), ("ProductName", "rovnice"),
                           ("OriginalFilename", "rovnice.exe")]:
        check(strings.get(name) == expected, f"{name} is {strings.get(name)!r}, not {expected!r}")
    check(strings.get("FileDescription"), "no FileDescription")
    check(strings.get("LegalCopyright") == "Copyright (c) 2026 the rovnice developers",
          f"LegalCopyright is {strings.get('LegalCopyright')!r}")
    fixed = pe.VS_FIXEDFILEINFO[0]
    major, minor, patch = (int(part) for part in version.split("."))
    check((fixed.FileVersionMS, fixed.FileVersionLS) == ((major << 16) | minor, patch << 16),
          "the fixed file version is not the project's")

    text = manifest(pe)
    check(text is not None, "no manifest")
    if text is not None:
        root = ElementTree.fromstring(text)
        levels = [e.get("level") for e in root.iter() if e.tag.endswith("requestedExecutionLevel")]
        check(levels == ["asInvoker"], f"execution level {levels}")
        systems = [e.get("Id") for e in root.iter() if e.tag.endswith("supportedOS")]
        check(WINDOWS_10_AND_11 in systems, f"supported systems {systems}")

    imports = {entry.dll.decode().upper() for entry in pe.DIRECTORY_ENTRY_IMPORT}
    check(imports <= SYSTEM_DLLS, f"imports beyond the system's DLLs: {sorted(imports - SYSTEM_DLLS)}")

    flags = pe.OPTIONAL_HEADER.DllCharacteristics
    for name, bit in HARDENING_FLAGS.items():
        check(flags & bit, f"DllCharacteristics {flags:#06x} lacks {name}")
    check(any(section.Name.rstrip(b"\0") == b".reloc" for section in pe.sections),
          "no .reloc section: the image cannot move")
    functions = {(entry.dll.decode().upper(), imported.name.decode())
                 for entry in pe.DIRECTORY_ENTRY_IMPORT for imported in entry.imports if imported.name}
    # The protector and the checked calls are linked in (libssp), with the
    # canary from the system's random numbers; and the program's own
    # objects, beside the program in its build tree, use them.
    image = bytes(pe.__data__)
    check(b"*** stack smashing detected ***" in image, "no stack protector linked in")
    check(("ADVAPI32.DLL", "CryptGenRandom") in functions, "the stack canary takes no random number")
    check(b"*** buffer overflow detected ***" in image, "no checked calls linked in")
    undefined = own_undefined_symbols(os.path.dirname(path))
    check("__stack_chk_fail" in undefined, "no stack canary in the program's own code (-fstack-protector-strong)")
    check(any(name.endswith("_chk") and name.startswith("__") and name != "__stack_chk_fail" for name in undefined),
          "no fortified call in the program's own code (-D_FORTIFY_SOURCE)")
    check(pe.FILE_HEADER.TimeDateStamp == 0, f"link time stamp {pe.FILE_HEADER.TimeDateStamp}")
    size = len(pe.__data__)
    check(size < 64 * 1024, f"{size} bytes: no longer small")

    for failure in failures:
        print("FAIL:", failure)
    if not failures:
        print(f"ok: {path}: {size} bytes, version {version}, imports {sorted(imports)}, "
              f"DllCharacteristics {flags:#06x}, stack protector and fortify")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))

"""Checks what the Windows program says of itself.

The version resource must carry the project's version, the product's
name, a description and the copyright; the manifest must ask for the
invoker's rights and name Windows 10 and 11 as supported; the program must
import nothing but the system's own DLLs, carry no link time stamp, and
stay small. It must be hardened: relocatable anywhere (in a 64-bit
address space, for the 64-bit program), with data never executable, aware
of terminal servers, and built with a stack protector, whose canary comes
from the system's random numbers, and with fortified calls. The 32-bit
program registers no structured exception handler and must say so.
Each program must be of its own kind: PE32+ for x64, or PE32 for x86,
with the manifest naming the same processor.

    windows_identity.py ROVNICE_EXE VERSION win64|win32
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
HARDENING_FLAGS = {"IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE": 0x0040,
                   "IMAGE_DLLCHARACTERISTICS_NX_COMPAT": 0x0100,
                   "IMAGE_DLLCHARACTERISTICS_TERMINAL_SERVER_AWARE": 0x8000}


class Kind:
    """What sets the 64-bit and the 32-bit program apart."""

    def __init__(self, machine, magic, architecture, flags, tools, symbol_prefix):
        self.machine, self.magic, self.architecture = machine, magic, architecture
        self.flags, self.tools = {**HARDENING_FLAGS, **flags}, tools
        self.symbol_prefix = symbol_prefix  # what the C names carry in the objects


KINDS = {
    # HIGH_ENTROPY_VA exists only for 64-bit images.
    "win64": Kind(0x8664, 0x20b, "amd64", {"IMAGE_DLLCHARACTERISTICS_HIGH_ENTROPY_VA": 0x0020},
                  "x86_64-w64-mingw32", ""),
    # A 32-bit image without a SafeSEH table must say it has no handlers.
    "win32": Kind(0x14c, 0x10b, "x86", {"IMAGE_DLLCHARACTERISTICS_NO_SEH": 0x0400}, "i686-w64-mingw32", "_"),
}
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


def own_undefined_symbols(build_dir, kind):
    """What the program's own objects call from elsewhere: the libraries of
    its three layers, read with mingw-w64's nm, by their C names."""
    libraries = sorted(glob.glob(os.path.join(build_dir, "lib", "librovnice_*.a")))
    nm = shutil.which(f"{kind.tools}-nm")
    if not libraries or nm is None:
        failures.append(f"cannot read the program's own objects in {build_dir}/lib (mingw-w64's nm)")
        return set()
    listing = subprocess.run([nm, "-u", *libraries], check=True, capture_output=True, text=True).stdout
    names = {line.split()[-1] for line in listing.splitlines() if line.strip().startswith("U ")}
    return {name[len(kind.symbol_prefix):] for name in names if name.startswith(kind.symbol_prefix)}


def main(path, version, kind_name):
    kind = KINDS[kind_name]
    pe = pefile.PE(path)
    check(pe.FILE_HEADER.Machine == kind.machine,
          f"machine {pe.FILE_HEADER.Machine:#06x}, not {kind.machine:#06x} ({kind_name})")
    check(pe.OPTIONAL_HEADER.Magic == kind.magic,
          f"optional header magic {pe.OPTIONAL_HEADER.Magic:#05x}, not {kind.magic:#05x} ({kind_name})")
    strings = version_strings(pe)
    for name, expected in [("FileVersion", version), ("ProductVersion", version), ("ProductName", "rovnice"),
                           ("OriginalFilename", "rovnice.exe")]:
        check(strings.get(name) == expected, f"{name} is {strings.get(name)!r}, not {expected!r}")
    check(strings.get("FileDescription"), "no FileDescription")
    check(strings.get("LegalCopyright") == "Copyright (c) 2026 the rovnice developers",
          f"LegalCopyright is {strings.get('LegalCopyright')!r}")
    check(hasattr(pe, "VS_FIXEDFILEINFO"), "no VERSIONINFO resource")
    if hasattr(pe, "VS_FIXEDFILEINFO"):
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
        processors = [e.get("processorArchitecture") for e in root.iter() if e.tag.endswith("assemblyIdentity")]
        check(processors == [kind.architecture], f"the manifest's processorArchitecture is {processors}")

    imports = {entry.dll.decode().upper() for entry in pe.DIRECTORY_ENTRY_IMPORT}
    check(imports <= SYSTEM_DLLS, f"imports beyond the system's DLLs: {sorted(imports - SYSTEM_DLLS)}")

    flags = pe.OPTIONAL_HEADER.DllCharacteristics
    for name, bit in kind.flags.items():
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
    undefined = own_undefined_symbols(os.path.dirname(path), kind)
    check("__stack_chk_fail" in undefined, "no stack canary in the program's own code (-fstack-protector-strong)")
    check(any(name.endswith("_chk") and name.startswith("__") and name != "__stack_chk_fail" for name in undefined),
          "no fortified call in the program's own code (-D_FORTIFY_SOURCE)")
    check(pe.FILE_HEADER.TimeDateStamp == 0, f"link time stamp {pe.FILE_HEADER.TimeDateStamp}")
    size = len(pe.__data__)
    check(size < 64 * 1024, f"{size} bytes: no longer small")

    for failure in failures:
        print("FAIL:", failure)
    if not failures:
        print(f"ok: {path}: {kind_name}, {size} bytes, version {version}, imports {sorted(imports)}, "
              f"DllCharacteristics {flags:#06x}, stack protector and fortify")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3]))

#!/usr/bin/python3
"""Reads the built quivo.exe and checks its image header, icon group, version record and
manifest. Usage: check_executable_image.py <quivo.exe> <icons/icon.ico>"""
import struct
import sys
import unittest
import xml.etree.ElementTree as ElementTree

import pefile

EXE_PATH = ""
ICO_PATH = ""
LANG_EN_US = 1033
RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
ASM_V1 = "{urn:schemas-microsoft-com:asm.v1}"


def resources(pe, type_id):
    """{(id, language): bytes} of one resource type."""
    found = {}
    for type_entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if type_entry.id != type_id:
            continue
        for id_entry in type_entry.directory.entries:
            for lang_entry in id_entry.directory.entries:
                data = lang_entry.data.struct
                found[(id_entry.id, lang_entry.id)] = pe.get_data(data.OffsetToData, data.Size)
    return found


def ico_images(path):
    with open(path, "rb") as ico:
        data = ico.read()
    _, _, count = struct.unpack_from("<HHH", data, 0)
    images = []
    for index in range(count):
        _, _, _, _, _, _, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * index)
        images.append(data[offset:offset + size])
    return images


class ExecutableImage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pe = pefile.PE(EXE_PATH)

    def test_header(self):
        header = self.pe.OPTIONAL_HEADER
        self.assertEqual(self.pe.FILE_HEADER.Machine, 0x8664)
        self.assertEqual(header.Magic, 0x20B)  # PE32+
        self.assertEqual(header.Subsystem, 2)  # Windows GUI
        self.assertEqual((header.MajorSubsystemVersion, header.MinorSubsystemVersion), (6, 0))
        self.assertEqual((header.MajorOperatingSystemVersion, header.MinorOperatingSystemVersion),
                         (6, 0))
        self.assertEqual(header.DllCharacteristics, 0x8160)
        self.assertEqual(header.SizeOfStackReserve, 1024 * 1024)
        self.assertEqual(header.SizeOfStackCommit, 4096)

    def test_no_code_signature(self):
        security = self.pe.OPTIONAL_HEADER.DATA_DIRECTORY[
            pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_SECURITY"]]
        self.assertEqual((security.VirtualAddress, security.Size), (0, 0))

    def test_icon_group_has_seven_png_images_of_the_ico(self):
        groups = resources(self.pe, RT_GROUP_ICON)
        self.assertEqual(list(groups), [(32512, LANG_EN_US)])
        group = groups[(32512, LANG_EN_US)]
        reserved, kind, count = struct.unpack_from("<HHH", group, 0)
        self.assertEqual((reserved, kind, count), (0, 1, 7))
        icons = resources(self.pe, RT_ICON)
        self.assertEqual(sorted(icons), [(n, LANG_EN_US) for n in range(1, 8)])
        ico = ico_images(ICO_PATH)
        self.assertEqual(len(ico), 7)
        for index, size in enumerate([16, 24, 32, 48, 64, 128, 256]):
            with self.subTest(size=size):
                width, height, _, _, planes, bits, byte_count, image_id = struct.unpack_from(
                    "<BBBBHHIH", group, 6 + 14 * index)
                self.assertEqual(image_id, index + 1)
                self.assertEqual((width or 256, height or 256), (size, size))
                self.assertEqual(bits, 32)
                image = icons[(image_id, LANG_EN_US)]
                self.assertEqual(byte_count, len(image))
                self.assertEqual(image, ico[index])  # stored as the .ico holds it
                self.assertEqual(image[:8], b"\x89PNG\r\n\x1a\n")
                png_width, png_height, depth, colour, _, _, interlace = struct.unpack_from(
                    ">IIBBBBB", image, 16)
                self.assertEqual((png_width, png_height), (size, size))
                self.assertEqual((depth, colour, interlace), (8, 6, 0))  # 8-bit RGBA, plain

    def test_version_record(self):
        self.assertEqual(list(resources(self.pe, RT_VERSION)), [(1, LANG_EN_US)])
        fixed = self.pe.VS_FIXEDFILEINFO[0]
        self.assertEqual(fixed.Signature, 0xFEEF04BD)
        self.assertEqual(fixed.StrucVersion, 0x10000)
        self.assertEqual((fixed.FileVersionMS, fixed.FileVersionLS), (0x10000, 0x10000))
        self.assertEqual((fixed.ProductVersionMS, fixed.ProductVersionLS), (0x10000, 0x10000))
        self.assertEqual((fixed.FileFlagsMask, fixed.FileFlags), (0x3F, 0))
        self.assertEqual(fixed.FileOS, 0x40004)
        self.assertEqual((fixed.FileType, fixed.FileSubtype), (1, 0))

        tables = [table for info in self.pe.FileInfo[0] if info.Key == b"StringFileInfo"
                  for table in info.StringTable]
        self.assertEqual([table.LangID for table in tables], [b"000004b0"])
        self.assertEqual(list(tables[0].entries.items()), [
            (b"CompanyName", b"Korvanex"),
            (b"FileDescription", b"Quivo"),
            (b"FileVersion", b"1.0.1"),
            (b"ProductName", b"Quivo"),
            (b"ProductVersion", b"1.0.1"),
        ])
        translations = [var.entry for info in self.pe.FileInfo[0] if info.Key == b"VarFileInfo"
                        for var in info.Var]
        self.assertEqual(translations, [{b"Translation": "0x0000 0x04b0"}])

    def test_manifest_declares_only_common_controls_6(self):
        manifests = resources(self.pe, RT_MANIFEST)
        self.assertEqual(list(manifests), [(1, LANG_EN_US)])
        root = ElementTree.fromstring(manifests[(1, LANG_EN_US)])
        self.assertEqual(root.tag, ASM_V1 + "assembly")
        self.assertEqual(root.attrib, {"manifestVersion": "1.0"})
        self.assertEqual([child.tag for child in root], [ASM_V1 + "dependency"])
        assemblies = list(root.iter(ASM_V1 + "dependentAssembly"))
        self.assertEqual(len(assemblies), 1)
        identities = list(assemblies[0])
        self.assertEqual([i.tag for i in identities], [ASM_V1 + "assemblyIdentity"])
        self.assertEqual(identities[0].attrib, {
            "type": "win32",
            "name": "Microsoft.Windows.Common-Controls",
            "version": "6.0.0.0",
            "processorArchitecture": "*",
            "publicKeyToken": "6595b64144ccf1df",
            "language": "*",
        })
        # No execution level, DPI awareness or supported-OS list anywhere.
        text = manifests[(1, LANG_EN_US)].decode()
        for absent in ("trustInfo", "requestedExecutionLevel", "dpiAware", "compatibility",
                       "supportedOS"):
            self.assertNotIn(absent, text)

    def test_looks_up_the_libraries_needed_after_the_window_instead_of_importing_them(self):
        # The common controls (subclassing, the missing-runtime dialog: version 6, chosen by
        # the manifest), the shell's library and the light-weight utilities are loaded at their
        # first use through the optional-function helper, not at every process start.
        imported = {entry.dll.lower() for entry in self.pe.DIRECTORY_ENTRY_IMPORT}
        with open(EXE_PATH, "rb") as image:
            data = image.read()
        looked_up = {
            "comctl32.dll": [b"TaskDialogIndirect", b"SetWindowSubclass", b"DefSubclassProc",
                             b"RemoveWindowSubclass"],
            "shell32.dll": [b"SHGetKnownFolderPath", b"ShellExecuteW", b"DragQueryFileW",
                            b"DragQueryPoint", b"DragFinish"],
            "shlwapi.dll": [b"SHCreateMemStream"],
        }
        for module, functions in looked_up.items():
            self.assertNotIn(module.encode(), imported)
            self.assertIn(module.encode("utf-16-le"), data)
            for function in functions:
                self.assertIn(function + b"\0", data)

    def test_links_no_code_of_the_old_reference_counted_string(self):
        # Its messages come with it (src/win/app/standard_library_failures.cpp keeps it out).
        with open(EXE_PATH, "rb") as image:
            data = image.read()
        self.assertNotIn(b"basic_string::_S_construct", data)

    def test_loads_the_imaging_component_only_when_an_image_is_decoded(self):
        # The image group makes the imaging factory through COM: an import of the component's
        # DLL would load it at every start.
        imported = {entry.dll.lower() for entry in self.pe.DIRECTORY_ENTRY_IMPORT}
        self.assertNotIn(b"windowscodecs.dll", imported)


if __name__ == "__main__":
    EXE_PATH, ICO_PATH = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)

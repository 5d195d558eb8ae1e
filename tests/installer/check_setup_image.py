#!/usr/bin/python3
"""Reads the built quivo-setup.exe and checks what Windows shows of it before it runs: a 64-bit
GUI image whose version record carries the product's identity, and a manifest that asks for no
administrator rights. Usage: check_setup_image.py <quivo-setup.exe> <product_identity.h>"""
import re
import sys
import unittest
import xml.etree.ElementTree as ElementTree

import pefile

SETUP_PATH = ""
IDENTITY_PATH = ""
RT_MANIFEST = 24
ASM_V3 = "{urn:schemas-microsoft-com:asm.v3}"


def identity():
    with open(IDENTITY_PATH, encoding="utf-8") as header:
        text = header.read()
    return dict(re.findall(r'#define QUIVO_(\w+) "([^"]*)"', text))


class SetupImage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pe = pefile.PE(SETUP_PATH)
        cls.identity = identity()

    def test_header(self):
        self.assertEqual(self.pe.FILE_HEADER.Machine, 0x8664)
        self.assertEqual(self.pe.OPTIONAL_HEADER.Subsystem, 2)  # Windows GUI

    def test_version_record(self):
        strings = {}
        for info in self.pe.FileInfo[0]:
            if info.Key == b"StringFileInfo":
                for table in info.StringTable:
                    strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
        version = self.identity["VERSION_TEXT"]
        self.assertEqual(strings["CompanyName"], self.identity["COMPANY"])
        self.assertEqual(strings["ProductName"], self.identity["PRODUCT_NAME"])
        self.assertEqual(strings["ProductVersion"], version)
        self.assertEqual(strings["FileVersion"], version)
        self.assertEqual(strings["FileDescription"], self.identity["PRODUCT_NAME"] + " Setup")
        fixed = self.pe.VS_FIXEDFILEINFO[0]
        numbers = [int(n) for n in version.split(".")] + [0]
        self.assertEqual([fixed.ProductVersionMS >> 16, fixed.ProductVersionMS & 0xFFFF,
                          fixed.ProductVersionLS >> 16, fixed.ProductVersionLS & 0xFFFF], numbers)

    def test_needs_no_administrator(self):
        manifests = []
        for type_entry in self.pe.DIRECTORY_ENTRY_RESOURCE.entries:
            if type_entry.id == RT_MANIFEST:
                for id_entry in type_entry.directory.entries:
                    for lang_entry in id_entry.directory.entries:
                        data = lang_entry.data.struct
                        manifests.append(self.pe.get_data(data.OffsetToData, data.Size))
        self.assertEqual(len(manifests), 1)
        levels = [element.get("level") for element in
                  ElementTree.fromstring(manifests[0]).iter(ASM_V3 + "requestedExecutionLevel")]
        self.assertEqual(levels, ["asInvoker"])


if __name__ == "__main__":
    SETUP_PATH, IDENTITY_PATH = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)

#!/usr/bin/env python3
"""Draws the picture of the installer's welcome and finish pages from the product's icon.

The modern wizard's pages take a 164x314 picture (24-bit BMP) on their left. This one is the
icon from icons/icon.svg, centred on a white disc on the product's orange, rendered by
rsvg-convert (librsvg2-bin) and written as a BMP here: an image tool's BMP may carry its own
colour-space or time data, and the picture must come out byte for byte the same in every build.
Usage: wizard_picture.py <icon.svg> <picture.bmp> [rsvg-convert program]
"""
import pathlib
import struct
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "scripts"))
import png_rows  # noqa: E402  (shared with scripts/render-icons.py)

WIDTH, HEIGHT = 164, 314
ICON_SIDE = 112
DISC_RADIUS = 66
# The icon's orange, a little darker towards the bottom so the white disc stands out.
TOP_COLOUR, BOTTOM_COLOUR = "#E96F35", "#C9551F"
SVG = "http://www.w3.org/2000/svg"


def picture_svg(icon_path: pathlib.Path) -> bytes:
    ElementTree.register_namespace("", SVG)
    icon = ElementTree.parse(icon_path).getroot()
    # The icon keeps its own viewBox and is placed as a nested drawing of the asked size.
    icon.set("x", str((WIDTH - ICON_SIDE) // 2))
    icon.set("y", str((HEIGHT - ICON_SIDE) // 2))
    icon.set("width", str(ICON_SIDE))
    icon.set("height", str(ICON_SIDE))
    root = ElementTree.Element(
        f"{{{SVG}}}svg",
        {"width": str(WIDTH), "height": str(HEIGHT), "viewBox": f"0 0 {WIDTH} {HEIGHT}"},
    )
    defs = ElementTree.SubElement(root, f"{{{SVG}}}defs")
    gradient = ElementTree.SubElement(
        defs, f"{{{SVG}}}linearGradient", {"id": "back", "x1": "0", "y1": "0", "x2": "0", "y2": "1"}
    )
    ElementTree.SubElement(gradient, f"{{{SVG}}}stop", {"offset": "0", "stop-color": TOP_COLOUR})
    ElementTree.SubElement(gradient, f"{{{SVG}}}stop", {"offset": "1", "stop-color": BOTTOM_COLOUR})
    ElementTree.SubElement(
        root, f"{{{SVG}}}rect", {"width": str(WIDTH), "height": str(HEIGHT), "fill": "url(#back)"}
    )
    ElementTree.SubElement(
        root,
        f"{{{SVG}}}circle",
        {"cx": str(WIDTH / 2), "cy": str(HEIGHT / 2), "r": str(DISC_RADIUS), "fill": "#FFFFFF"},
    )
    root.append(icon)
    return ElementTree.tostring(root)


def render(svg: bytes, rsvg_convert: str) -> list[bytes]:
    """The picture's rows, top first, as RGB bytes."""
    png = subprocess.run(
        [rsvg_convert, "--format=png", f"--width={WIDTH}", f"--height={HEIGHT}"],
        input=svg,
        check=True,
        capture_output=True,
    ).stdout
    width, height, _, _, _ = png_rows.header(png)
    if (width, height) != (WIDTH, HEIGHT):
        sys.exit(f"rsvg-convert wrote a {width}x{height} PNG")
    # An opaque drawing may come as RGB or RGBA.
    channels, decoded = png_rows.decode(png)
    if channels == 3:
        return decoded
    rows = []
    for y, row in enumerate(decoded):
        if any(alpha != 255 for alpha in row[3::4]):
            sys.exit(f"the picture is not opaque in row {y}")
        rows.append(bytes(b for i, b in enumerate(row) if i % 4 != 3))
    return rows


def bmp(rgb_rows: list[bytes]) -> bytes:
    """A bottom-up 24-bit BMP with a plain BITMAPINFOHEADER: what LoadImage reads everywhere."""
    padding = bytes(((WIDTH * 3 + 3) & ~3) - WIDTH * 3)
    bgr_rows = []
    for row in reversed(rgb_rows):
        bgr = bytearray(row)
        bgr[0::3], bgr[2::3] = row[2::3], row[0::3]
        bgr_rows.append(bytes(bgr) + padding)
    pixels = b"".join(bgr_rows)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    return header + info + pixels


def main() -> None:
    if len(sys.argv) not in (3, 4):
        sys.exit("usage: wizard_picture.py <icon.svg> <picture.bmp> [rsvg-convert program]")
    icon, output = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    rsvg_convert = sys.argv[3] if len(sys.argv) == 4 else "rsvg-convert"
    picture = bmp(render(picture_svg(icon), rsvg_convert))
    partial = output.with_name(output.name + ".partial")
    partial.write_bytes(picture)
    partial.replace(output)


if __name__ == "__main__":
    main()

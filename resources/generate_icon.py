#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Tonkaro developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws the program icon (a loudspeaker sounding from a folder) and writes it out.

Usage: generate_icon.py [--ico-only] [folder]. Writes into the folder (default: this script's folder):
  MAINICON.ico                     six BMP images: 16, 32, 48 px at 4 and 8 bits per pixel
  icons/<N>x<N>/org.tonkaro.Tonkaro.png  true-colour renditions for the desktop's icon theme
  icons/scalable/org.tonkaro.Tonkaro.svg the same picture as vectors, for every other size

The drawing is a list of shapes given by signed distance functions on a 48 x 48 canvas, so one
picture serves every size; at 16 px the same picture is placed pixel by pixel instead. Only +, -,
*, / and sqrt are used on floats, all correctly rounded in IEEE arithmetic, so the output is the
same byte for byte on every machine (the test suite checks the .ico against the committed copy).
Standard library only.
"""

import math
import os
import struct
import sys
import zlib

CANVAS = 48.0
ICO_IMAGES = [(16, 4), (16, 8), (32, 4), (32, 8), (48, 4), (48, 8)]
PNG_SIZES = [16, 32, 48, 128, 256]
ICON_NAME = "org.tonkaro.Tonkaro"

# The 16 colours every 4-bit display has, in their customary order.
VGA = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, MAROON, OLIVE, GREY, YELLOW, BLUE, NAVY, WHITE = 0, 1, 3, 8, 11, 12, 4, 15


def palette256(colours):
    """The 16 colours above, then the image's own colours (so its edge blends stay exact), then a
    6x6x6 colour cube and greys until there are 256 entries."""
    cube = [(r, g, b) for r in range(0, 256, 51) for g in range(0, 256, 51) for b in range(0, 256, 51)]
    greys = [(v, v, v) for v in range(4, 256, 4)]
    palette = list(VGA)
    for c in sorted(colours) + cube + greys:
        if len(palette) == 256:
            break
        if c not in palette:
            palette.append(c)
    assert len(palette) == 256
    return palette


# ---- shapes as signed distance functions (negative inside) ----------------------------------


def polygon(points):
    """Exact distance to a simple polygon (any shape, convex or not)."""

    def sdf(x, y):
        best = None
        inside = False
        n = len(points)
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[i - 1]
            ex, ey = bx - ax, by - ay
            wx, wy = x - ax, y - ay
            t = (wx * ex + wy * ey) / (ex * ex + ey * ey)
            t = 0.0 if t < 0.0 else 1.0 if t > 1.0 else t
            dx, dy = wx - ex * t, wy - ey * t
            d2 = dx * dx + dy * dy
            if best is None or d2 < best:
                best = d2
            # Crossing count along a horizontal ray decides inside or outside.
            if (ay <= y) != (by <= y):
                if x < ax + (y - ay) * ex / ey:
                    inside = not inside
        d = math.sqrt(best)
        return -d if inside else d

    sdf.points = points
    return sdf


def rect(x0, y0, x1, y1):
    return polygon([(x0, y0), (x1, y0), (x1, y1), (x0, y1)])


def arc(cx, cy, radius, thickness, slope):
    """A band around a circle, cut to the wedge |dy| <= slope * dx that opens to the right."""
    norm = math.sqrt(1.0 + slope * slope)

    def sdf(x, y):
        dx, dy = x - cx, y - cy
        ring = abs(math.sqrt(dx * dx + dy * dy) - radius) - thickness / 2.0
        upper = (dy - slope * dx) / norm
        lower = (-dy - slope * dx) / norm
        return max(ring, upper, lower)

    sdf.arc = (cx, cy, radius, thickness, slope)
    return sdf


class Layer:
    """One shape with its fill and (optional) inner outline, in true colour and in 4-bit colour."""

    def __init__(self, name, sdf, fill, fill4, outline=None, outline4=None):
        self.name, self.sdf = name, sdf
        self.fill, self.fill4, self.outline, self.outline4 = fill, fill4, outline, outline4


BROWN = (102, 51, 0)


def drawing(size):
    """The picture on the 48 x 48 canvas, front layer first: a loudspeaker sounding from the front of a
    folder. Edges sit on multiples of 3 so that they fall on pixel boundaries at 16, 32 and 48 px."""
    layers = [
        Layer("speaker", rect(9.0, 24.0, 15.0, 33.0), (51, 51, 51), BLACK),
        Layer("cone", polygon([(15.0, 24.0), (21.0, 18.0), (21.0, 39.0), (15.0, 33.0)]), (51, 51, 51), BLACK),
    ]
    # Three sound waves where they have room, two on the 32 px icon so the gaps stay open.
    if size <= 32:
        radii, slope = (9.0, 16.5), 0.8
    else:
        radii, slope = (7.5, 13.5, 19.5), 0.9
    for radius in radii:
        layers.append(Layer("wave", arc(21.0, 28.5, radius, 3.0, slope), (0, 51, 204), BLUE))
    layers += [
        Layer("front", rect(3.0, 12.0, 45.0, 45.0), (255, 204, 51), YELLOW, BROWN, BLACK),
        Layer("back", polygon([(3.0, 0.0), (16.5, 0.0), (22.5, 6.0), (45.0, 6.0), (45.0, 45.0), (3.0, 45.0)]),
              (204, 153, 0), OLIVE, BROWN, BLACK),
    ]
    return layers


# The same picture drawn pixel by pixel for 16 px, where a one-pixel outline and one-pixel sound waves
# only stay clean when placed by hand: k outline, b folder back, f folder front, s loudspeaker, w wave.
PIXELS_16 = [
    ".kkkkk..........",
    ".kbbbbk.........",
    ".kbbbbbkkkkkkkk.",
    ".kbbbbbbbbbbbbk.",
    ".kkkkkkkkkkkkkk.",
    ".kffffffffffffk.",
    ".kffffsffffwffk.",
    ".kfffssfwfffwfk.",
    ".kfssssffwffwfk.",
    ".kfssssffwffwfk.",
    ".kfssssffwffwfk.",
    ".kfffssfwfffwfk.",
    ".kffffsffffwffk.",
    ".kffffffffffffk.",
    ".kkkkkkkkkkkkkk.",
    "................",
]
PIXEL_PARTS = {"k": ("front", 1), "b": ("back", 0), "f": ("front", 0), "s": ("speaker", 0), "w": ("wave", 0)}


# ---- rendering --------------------------------------------------------------------------------


def sample(layers, x, y, outline_width):
    """Index of (layer, part) seen at a canvas point: 2*i for the fill, 2*i+1 for the outline."""
    for i, layer in enumerate(layers):
        d = layer.sdf(x, y)
        if d <= 0.0:
            if layer.outline is not None and d > -outline_width:
                return 2 * i + 1
            return 2 * i
    return None


def render(size):
    """For every pixel: the list of what its subsamples see, row by row from the top."""
    layers = drawing(size)
    if size == 16:
        index = {}
        for i, layer in enumerate(layers):
            index.setdefault(layer.name, i)
        parts = {c: 2 * index[name] + part for c, (name, part) in PIXEL_PARTS.items()}
        return layers, [[[parts.get(c)] for c in row] for row in PIXELS_16]
    scale = CANVAS / size
    subsamples = 6 if size <= 48 else 3
    # One pixel wide on the icon sizes, a little bolder on the large renditions.
    outline_width = scale if size <= 48 else 1.25
    pixels = []
    for py in range(size):
        row = []
        for px in range(size):
            seen = []
            for sy in range(subsamples):
                for sx in range(subsamples):
                    x = (px + (sx + 0.5) / subsamples) * scale
                    y = (py + (sy + 0.5) / subsamples) * scale
                    seen.append(sample(layers, x, y, outline_width))
            row.append(seen)
        pixels.append(row)
    return layers, pixels


def part_colour(layers, part, four_bit):
    layer = layers[part // 2]
    if part % 2:
        return layer.outline4 if four_bit else layer.outline
    return layer.fill4 if four_bit else layer.fill


def true_colour(layers, seen):
    """(r, g, b, a) averaged over the subsamples; colour averaged over the covered ones only."""
    covered = [part_colour(layers, p, False) for p in seen if p is not None]
    if not covered:
        return (0, 0, 0, 0)
    n = len(covered)
    r = (sum(c[0] for c in covered) * 2 + n) // (2 * n)
    g = (sum(c[1] for c in covered) * 2 + n) // (2 * n)
    b = (sum(c[2] for c in covered) * 2 + n) // (2 * n)
    a = (n * 255 * 2 + len(seen)) // (2 * len(seen))
    return (r, g, b, a)


def majority(seen):
    """The part most subsamples see (first seen wins a tie), for crisp 4-bit pixels."""
    counts = {}
    for p in seen:
        counts[p] = counts.get(p, 0) + 1
    return max(counts, key=lambda p: counts[p])


def nearest(palette, colour):
    best, best_d = 0, None
    for i, c in enumerate(palette):
        d = (c[0] - colour[0]) ** 2 + (c[1] - colour[1]) ** 2 + (c[2] - colour[2]) ** 2
        if best_d is None or d < best_d:
            best, best_d = i, d
    return best


# ---- file formats -----------------------------------------------------------------------------


def row_bytes(width, bits):
    """Bytes in one bitmap row, padded to a multiple of 4."""
    return (width * bits + 31) // 32 * 4


def pack_row(indices, bits):
    out = bytearray()
    per_byte = 8 // bits
    for i in range(0, len(indices), per_byte):
        value = 0
        for j in range(per_byte):
            v = indices[i + j] if i + j < len(indices) else 0
            value |= v << (8 - bits * (j + 1))
        out.append(value)
    out += bytes(row_bytes(len(indices), bits) - len(out))
    return bytes(out)


def ico_image(size, bits):
    """One icon image: BITMAPINFOHEADER, palette, colour bitmap, transparency mask (rows bottom-up)."""
    layers, pixels = render(size)
    if bits == 4:
        palette = VGA
    else:
        palette = palette256({true_colour(layers, seen)[:3] for row in pixels for seen in row})
    indices, mask = [], []
    for row in pixels:
        index_row, mask_row = [], []
        for seen in row:
            if bits == 4:
                part = majority(seen)
                opaque = part is not None
                index = part_colour(layers, part, True) if opaque else 0
            else:
                r, g, b, a = true_colour(layers, seen)
                opaque = a >= 128
                index = nearest(palette, (r, g, b)) if opaque else 0
            index_row.append(index)
            mask_row.append(0 if opaque else 1)
        indices.append(index_row)
        mask.append(mask_row)
    xor = b"".join(pack_row(r, bits) for r in reversed(indices))
    andmask = b"".join(pack_row(r, 1) for r in reversed(mask))
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, bits, 0, len(xor) + len(andmask), 0, 0, 0, 0)
    colours = b"".join(struct.pack("BBBB", b, g, r, 0) for r, g, b in palette)
    return header + colours + xor + andmask


def ico_file():
    images = [ico_image(size, bits) for size, bits in ICO_IMAGES]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for (size, bits), data in zip(ICO_IMAGES, images):
        colours = 1 << bits if bits < 8 else 0
        out += struct.pack("<BBBBHHII", size, size, colours, 0, 1, bits, len(data), offset)
        offset += len(data)
    return out + b"".join(images)


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png_file(size):
    layers, pixels = render(size)
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for seen in row:
            raw += bytes(true_colour(layers, seen))
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) + png_chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + png_chunk(b"IEND", b""))


def number(v):
    """A coordinate as short, exact-enough SVG text: three decimals at most, no trailing zeros."""
    text = "%.3f" % v
    return text.rstrip("0").rstrip(".")


def inset(points, d):
    """The polygon moved d inward along each edge; corners where the moved edges meet."""
    area = sum(points[i - 1][0] * points[i][1] - points[i][0] * points[i - 1][1] for i in range(len(points)))
    side = 1.0 if area > 0.0 else -1.0
    lines = []
    for i in range(len(points)):
        (ax, ay), (bx, by) = points[i], points[(i + 1) % len(points)]
        length = math.sqrt((bx - ax) ** 2 + (by - ay) ** 2)
        nx, ny = -(by - ay) / length * side, (bx - ax) / length * side
        lines.append(((ax + nx * d, ay + ny * d), (bx - ax, by - ay)))
    corners = []
    for i in range(len(lines)):
        (px, py), (ux, uy) = lines[i - 1]
        (qx, qy), (vx, vy) = lines[i]
        t = ((qx - px) * vy - (qy - py) * vx) / (ux * vy - uy * vx)
        corners.append((px + ux * t, py + uy * t))
    return corners


def svg_path(points):
    return "M" + " ".join("%s %s" % (number(x), number(y)) for x, y in points) + "Z"


def svg_layer(layer, outline_width):
    """One layer as an SVG element. An outline lies inside its shape, as in the bitmaps: the fill is
    drawn over the shape moved in by half the outline, and the outline as that path's stroke."""
    colour = "#%02x%02x%02x"
    if hasattr(layer.sdf, "arc"):
        cx, cy, radius, thickness, slope = layer.sdf.arc
        # The band is cut along the lines through the centre; a butt line end is cut the same way.
        dx, dy = radius / math.sqrt(1.0 + slope * slope), radius * slope / math.sqrt(1.0 + slope * slope)
        return ('<path d="M%s %sA%s %s 0 0 1 %s %s" fill="none" stroke="%s" stroke-width="%s"/>'
                % (number(cx + dx), number(cy - dy), number(radius), number(radius), number(cx + dx),
                   number(cy + dy), colour % layer.fill, number(thickness)))
    if layer.outline is None:
        return '<path d="%s" fill="%s"/>' % (svg_path(layer.sdf.points), colour % layer.fill)
    return ('<path d="%s" fill="%s" stroke="%s" stroke-width="%s"/>'
            % (svg_path(inset(layer.sdf.points, outline_width / 2.0)), colour % layer.fill, colour % layer.outline,
               number(outline_width)))


def svg_file():
    """The picture as the large renditions draw it, as a scalable icon: back layer first."""
    layers = drawing(256)
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">']
    lines += ["  " + svg_layer(layer, 1.25) for layer in reversed(layers)]
    lines.append("</svg>")
    return ("\n".join(lines) + "\n").encode("ascii")


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    args = sys.argv[1:]
    ico_only = "--ico-only" in args
    args = [a for a in args if a != "--ico-only"]
    out = args[0] if args else os.path.dirname(os.path.abspath(__file__))
    write(os.path.join(out, "MAINICON.ico"), ico_file())
    if ico_only:
        return
    for size in PNG_SIZES:
        write(os.path.join(out, "icons", "%dx%d" % (size, size), ICON_NAME + ".png"), png_file(size))
    write(os.path.join(out, "icons", "scalable", ICON_NAME + ".svg"), svg_file())


if __name__ == "__main__":
    main()

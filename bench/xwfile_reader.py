#!/usr/bin/env python3
"""What a player would write instead of xwfile show: a plain reader of the
same fields with struct, printing "name = value" for each element. Only for
bench/run.sh, to time xwfile against.

    xwfile_reader.py FILE...
"""
import struct
import sys

# (name, offset, struct code, elements); reserved runs as ("reserved_N", N, bytes).
PILOT = [("format_byte", 0, "B", 1), ("killed_flag", 1, "b", 1), ("duty_status", 2, "B", 1),
         ("rank", 3, "B", 1), ("tod_total_score", 4, "i", 1), ("rating", 8, "H", 1),
         ("tod_medal", 10, "B", 5), ("reserved_15", 15, 2), ("kalidor", 17, "B", 1),
         ("reserved_18", 18, 20), ("proving_best_scores", 38, "i", 4), ("reserved_54", 54, 80),
         ("proving_levels", 134, "b", 4), ("reserved_138", 138, 20),
         ("last_hist_craft", 158, "b", 1), ("last_hist_mission", 159, "b", 1)]
for i, c in enumerate(["x_wing", "y_wing", "a_wing", "future_1", "future_2", "future_3"]):
    PILOT.append(("hist_%s_scores" % c, 160 + 64 * i, "i", 16))
PILOT += [("hist_completed", 544, "B", 96), ("current_tod", 640, "b", 1), ("reserved_641", 641, 6),
          ("current_tod_mission", 647, "b", 1), ("tod_status_mark", 648, "B", 1),
          ("reserved_649", 649, 87), ("tod_status", 736, "B", 8), ("tod_hist_limit", 744, "b", 8),
          ("tod_missions_completed", 752, "b", 8)]
for t in range(8):
    PILOT.append(("tod_%d_scores" % (t + 1), 760 + 100 * t, "i", 25))
PILOT += [("reserved_1560", 1560, 24), ("total_space_kills", 1584, "h", 1),
          ("reserved_1586", 1586, 2), ("total_surface_victories", 1588, "h", 1),
          ("vehicle_kills", 1590, "h", 24), ("vehicle_captures", 1638, "h", 24),
          ("lasers_fired", 1686, "i", 1), ("laser_craft_hits", 1690, "i", 1),
          ("laser_ground_hits", 1694, "i", 1), ("projectiles_fired", 1698, "H", 1),
          ("projectile_craft_hits", 1700, "H", 1), ("projectile_ground_hits", 1702, "H", 1),
          ("total_craft_lost", 1704, "H", 1)]
HEADER = [("format", 0, "B", 1), ("reserved_1", 1, 1), ("time_limit", 2, "H", 1),
          ("end_event", 4, "H", 1), ("random_seed", 6, "H", 1), ("location", 8, "H", 1),
          ("end_messages", 10, "64s", 3), ("vehicle_count", 202, "B", 1), ("reserved_203", 203, 1),
          ("object_count", 204, "B", 1), ("reserved_205", 205, 1)]
VEHICLE = [("name", 0, "16s", 1), ("cargo", 16, "16s", 1), ("special_cargo", 32, "16s", 1),
           ("special_cargo_craft", 48, "H", 1), ("type", 50, "B", 1), ("reserved_51", 51, 1),
           ("radar_id", 52, "B", 1), ("reserved_53", 53, 1), ("status", 54, "H", 1),
           ("count", 56, "B", 1), ("reserved_57", 57, 1), ("extra_waves", 58, "H", 1),
           ("arrival_event", 60, "H", 1), ("arrival_delay", 62, "H", 1),
           ("arrival_flight_group", 64, "H", 1), ("mothership", 66, "H", 1),
           ("arrive_by_hyperspace", 68, "H", 1), ("depart_by_hyperspace", 70, "H", 1),
           ("point_x", 72, "h", 7), ("point_y", 86, "h", 7), ("point_z", 100, "h", 7),
           ("point_enabled", 114, "H", 7), ("formation", 128, "H", 1),
           ("player_craft", 130, "H", 1), ("accuracy", 132, "B", 1), ("reserved_133", 133, 1),
           ("activity", 134, "B", 1), ("reserved_135", 135, 1),
           ("dock_time_or_throttle", 136, "H", 1), ("markings", 138, "H", 2),
           ("importance", 142, "B", 1), ("reserved_143", 143, 1), ("primary_target", 144, "H", 1),
           ("secondary_target", 146, "H", 1)]
OBJECT = [("name", 0, "16s", 1), ("cargo", 16, "16s", 1), ("special_cargo", 32, "16s", 1),
          ("reserved_48", 48, 2), ("type", 50, "B", 1), ("reserved_51", 51, 1),
          ("radar_id", 52, "H", 1), ("formation", 54, "H", 1), ("count", 56, "B", 1),
          ("reserved_57", 57, 1), ("x", 58, "h", 1), ("y", 60, "h", 1), ("z", 62, "h", 1),
          ("yaw", 64, "h", 1), ("pitch", 66, "h", 1), ("roll", 68, "h", 1)]


def show(out, prefix, fields, data, base):
    for f in fields:
        if len(f) == 3:
            name, off, n = f
            run = data[base + off:base + off + n]
            if any(run):
                out.append("%s%s = %s" % (prefix, name, run.hex()))
            continue
        name, off, code, count = f
        size = struct.calcsize("<" + code)
        for i in range(count):
            (v,) = struct.unpack_from("<" + code, data, base + off + i * size)
            if isinstance(v, bytes):
                v = '"%s"' % v.rstrip(b"\0").decode("latin-1")
            label = "%s%s[%d]" % (prefix, name, i) if count > 1 else prefix + name
            out.append("%s = %s" % (label, v))


ICON = [("craft_type", 0, "H", 1), ("iff", 2, "H", 1), ("craft_count", 4, "H", 1),
        ("waves", 6, "H", 1), ("name", 8, "16s", 1), ("cargo", 24, "16s", 1),
        ("special_cargo", 40, "16s", 1), ("special_cargo_craft", 56, "h", 1), ("yaw", 58, "h", 1),
        ("pitch", 60, "h", 1), ("roll", 62, "h", 1)]
VIEWPORT = [("top", 0, "h", 1), ("left", 2, "h", 1), ("bottom", 4, "h", 1), ("right", 6, "h", 1),
            ("visible", 8, "H", 1)]
MISSION_HEADER = [("time_limit", 0, "H", 1), ("end_event", 2, "H", 1), ("random_seed", 4, "H", 1),
                  ("location", 6, "H", 1), ("end_messages", 8, "64s", 3)]
ICON_EXTRA = [("reserved_0", 0, 10), ("reserved_10", 10, 56), ("reserved_66", 66, 2),
              ("player", 68, "H", 1), ("reserved_70", 70, 20)]
ARGUMENTS = [0, 0, 1, 0, 4, 0, 4, 4, 4, 4, 0, 1, 1, 1, 1, 2, 2, 1, 1, 0, 0,
             0, 1, 1, 1, 1, 0, 3, 3, 3, 3, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0]


def briefing(out, data):
    word = lambda at: struct.unpack_from("<H", data, at)[0]
    show(out, "header.", [("version", 0, "H", 1), ("icon_count", 2, "H", 1),
                          ("coordinate_set_count", 4, "H", 1)], data, 0)
    n, c = word(2), word(4)
    at = 6
    for s in range(c):
        for i in range(n):
            show(out, "coordinates[%d][%d]." % (s, i), [("x", 0, "h", 1), ("y", 2, "h", 1),
                                                      ("z", 4, "h", 1)], data, at)
            at += 6
    for i in range(n):
        show(out, "icons[%d]." % i, ICON, data, at)
        at += 64
    layouts = word(at)
    out.append("layout_count = %d" % layouts)
    at += 2
    for l in range(layouts):
        for v in range(5):
            show(out, "layouts[%d].viewports[%d]." % (l, v), VIEWPORT, data, at)
            at += 10
    pages = word(at)
    out.append("page_count = %d" % pages)
    at += 2
    for p in range(pages):
        duration, count, cset, layout = struct.unpack_from("<4H", data, at)
        out += ["pages[%d].duration = %d" % (p, duration), "pages[%d].word_count = %d" % (p, count),
                "pages[%d].coordinate_set = %d" % (p, cset), "pages[%d].layout = %d" % (p, layout)]
        at += 8
        words = struct.unpack_from("<%dh" % count, data, at)
        i = e = 0
        while i + 2 <= count and 0 <= words[i + 1] < 42 and i + 2 + ARGUMENTS[words[i + 1]] <= count:
            k = 2 + ARGUMENTS[words[i + 1]]
            out.append("pages[%d].events[%d] = %s" % (p, e, " ".join(map(str, words[i:i + k]))))
            i += k
            e += 1
        if i < count:
            out.append("pages[%d].rest = %s" % (p, " ".join(map(str, words[i:]))))
        at += 2 * count
    show(out, "mission_header.", MISSION_HEADER, data, at)
    at += 200
    for i in range(n):
        show(out, "icon_extras[%d]." % i, ICON_EXTRA, data, at)
        at += 90
    for name, marks in (("tags", False), ("strings", True)):
        count = word(at)
        out.append("%s_count = %d" % (name[:-1], count))
        at += 2
        for i in range(count):
            length = word(at)
            text = data[at + 2:at + 2 + length]
            out += ["%s[%d].length = %d" % (name, i, length),
                    '%s[%d].text = "%s"' % (name, i, text.decode("latin-1"))]
            at += 2 + length
            if marks:
                out.append("%s[%d].highlights = %s" % (name, i, data[at:at + length].hex()))
                at += length


def main():
    for path in sys.argv[1:]:
        with open(path, "rb") as fh:
            data = fh.read()
        out = [path]
        if path.lower().endswith(".brf"):
            briefing(out, data)
        elif data[:1] == b"\2":
            show(out, "header.", HEADER, data, 0)
            v, o = data[202], data[204]
            for i in range(v):
                show(out, "vehicles[%d]." % i, VEHICLE, data, 206 + 148 * i)
            for i in range(o):
                show(out, "objects[%d]." % i, OBJECT, data, 206 + 148 * v + 70 * i)
        else:
            show(out, "", PILOT, data, 0)
        sys.stdout.write("\n".join(out) + "\n")


main()

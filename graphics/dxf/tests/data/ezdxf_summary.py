"""Prints what ezdxf finds in a DXF file: version, layers, entities, polylines, texts,
the active viewport and the number of audit errors. Used by the DXF writer tests."""
import sys
from collections import Counter

import ezdxf

doc = ezdxf.readfile(sys.argv[1])
msp = doc.modelspace()
print("layers", ",".join(sorted(layer.dxf.name for layer in doc.layers)))
print("entities", ",".join(f"{k}={v}" for k, v in sorted(Counter(e.dxftype() for e in msp).items())))
for e in msp:
    if e.dxftype() == "POLYLINE":
        print("polyline", e.dxf.layer, len(e.vertices), int(e.is_closed))
    elif e.dxftype() == "TEXT":
        print("text", e.dxf.layer, e.dxf.text, e.dxf.height)
viewport = doc.viewports.get("*Active")
viewport = viewport[0] if isinstance(viewport, list) else viewport
print("viewport", viewport.dxf.center[0], viewport.dxf.center[1], viewport.dxf.height, viewport.dxf.aspect_ratio)
print("audit errors", len(doc.audit().errors))

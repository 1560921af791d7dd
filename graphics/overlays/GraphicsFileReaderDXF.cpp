/*
 * Parses the whole drawing into a local DXF reader first, then copies its records kind by kind
 * into the lists inherited from the base reader. Each list is replaced rather than appended to, so
 * a repeated read does not double the drawing. Points and shapes keep the drawing's own
 * coordinates here; only text rotation and justification are changed on the way.
 */
#include "graphics/overlays/GraphicsFileReaderDXF.h"

#include "graphics/dxf/DXFFileReader.h"

namespace App {

GraphicsFileReaderDXF::GraphicsFileReaderDXF(const std::string& fileName) : GraphicsFileReader(fileName) {}

// Codes 0 to 2 pass through unchanged, so 2 stays 2, while 5 or -1 falls outside the range and
// gives 1.
int GraphicsFileReaderDXF::HorizontalJustification(std::int32_t group72) {
    return group72 >= 0 && group72 <= 2 ? group72 : 1;
}

int GraphicsFileReaderDXF::VerticalJustification(std::int32_t group73) {
    return group73 >= 0 && group73 <= 3 ? group73 : 2;
}

bool GraphicsFileReaderDXF::Read() {
    DXFFileReader dxf;
    // This must stay ahead of the first clear: a failed read then leaves the result of an earlier
    // one in place.
    if (!dxf.Read(fileName)) return false;

    points.clear();
    points.reserve(dxf.points.size());
    for (const dxfpoint_struct& record : dxf.points) points.emplace_back(record.x, record.y);

    lines.assign(dxf.lines.size(), GR_Line());
    for (std::size_t i = 0; i < dxf.lines.size(); ++i) {
        const dxfline_struct& record = dxf.lines[i];
        // Both ends are stored even when they coincide, so a line here has exactly two points.
        lines[i].points = {GR_Point(record.x1, record.y1), GR_Point(record.x2, record.y2)};
    }

    circles.assign(dxf.circles.size(), GR_Circle());
    for (std::size_t i = 0; i < dxf.circles.size(); ++i) {
        const dxfcircle_struct& record = dxf.circles[i];
        circles[i].centre = GR_Point(record.x, record.y);
        circles[i].radius = record.radius;
    }

    // The DXF reader already gives the angles in radians clockwise from north.
    arcs.assign(dxf.arcs.size(), GR_Arc());
    for (std::size_t i = 0; i < dxf.arcs.size(); ++i) {
        const dxfarc_struct& record = dxf.arcs[i];
        GR_Arc& arc = arcs[i];
        arc.centre = GR_Point(record.x, record.y);
        arc.radius = record.radius;
        arc.startAngle = record.startAngle;
        arc.endAngle = record.endAngle;
    }

    texts.assign(dxf.texts.size(), GR_Text());
    for (std::size_t i = 0; i < dxf.texts.size(); ++i) {
        // Not const, unlike the records above, because its string is moved out below; the local
        // reader is discarded afterwards.
        dxftext_struct& record = dxf.texts[i];
        GR_Text& text = texts[i];
        text.insertionPoint = GR_Point(record.x1, record.y1);
        text.alignmentPoint = GR_Point(record.x2, record.y2);
        // DXF turns text counter-clockwise, the plot clockwise.
        text.rotation = -record.rotation;
        text.height = record.height;
        text.hJustification = HorizontalJustification(record.horizontalAlignment);
        text.vJustification = VerticalJustification(record.verticalAlignment);
        // Decoded from Windows-1252 by the DXF reader.
        text.text = std::move(record.text);
    }
    return true;
}

}  // namespace App

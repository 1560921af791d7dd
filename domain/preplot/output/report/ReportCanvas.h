#pragma once
// The drawing surface of a report page. The back ends that draw (PDF, printer)
// derive their canvas from it; the text and RTF back ends have none.

namespace App {

class ReportCanvas {
public:
    virtual ~ReportCanvas() = default;
};

}  // namespace App

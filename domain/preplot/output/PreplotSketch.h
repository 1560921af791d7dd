#pragma once
// The survey sketch that the PDF preplot report and the PDF map draw onto a
// report page. The drawing lives with the plot layers, above the domain; the
// program and the batch command install a factory for it. Without a factory
// there is no sketch.
//
// A sketch is made on the worker thread of the run from the pass's bundle (its
// project copy, databases folder and plot options) and reads only the run's
// own copies, never the project's stores opened by the user interface.

#include "app/ModuleErrorHandler.h"

#include <functional>
#include <memory>
#include <string>

namespace App {
class ReportWriter;
}

namespace Domain {

class PreplotFileWriterData;

// Its warnings (an overlay file it could not read whole) are the writer's to
// pass on once it has drawn.
class PreplotSketch : public App::ModuleErrorHandler {
public:
    virtual ~PreplotSketch() = default;
    // Draws the sketch on the writer's current page.
    virtual void Draw(App::ReportWriter& writer) = 0;
};

using PreplotSketchFactory = std::function<std::unique_ptr<PreplotSketch>(const PreplotFileWriterData& data)>;

// Any thread; an empty factory removes the sketch.
void SetPreplotSketchFactory(PreplotSketchFactory factory);
// Null without a factory or when the factory makes nothing.
std::unique_ptr<PreplotSketch> MakePreplotSketch(const PreplotFileWriterData& data);
// The sketch leaves out a coastline whose file is missing: the writer warns of
// it ("<label>: Coastline file not found: ..."), once a session.
void WarnOfMissingCoastline(const PreplotFileWriterData& data, App::ModuleErrorHandler& writer,
                            const std::string& label);

}  // namespace Domain

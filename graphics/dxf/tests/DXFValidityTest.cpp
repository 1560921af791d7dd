// Files of the DXF writer read by a reader of its own: ezdxf (Debian python3-ezdxf).
#include "graphics/dxf/DXFFileWriter.h"

#include "app/tests/TestSupport.h"
#include "graphics/GraphicsObjects.h"
#include "graphics/dxf/tests/DxfTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using DxfTest::EzdxfSummary;

using DXFValidityTest = TestSupport::FolderTest;

// Layers are registered before Open, entities are written under the current layer, and the file is
// closed before ezdxf reads it back.
TEST_F(DXFValidityTest, EzdxfFindsLayersEntitiesAndTheRewrittenViewport)
{
    const std::string path = PathOf("valid.dxf");
    App::DXFFileWriter writer;
    App::DXF_layer_struct layer;
    std::strcpy(layer.name, "Sail lines");
    layer.colour = 3;
    writer.AddLayer(layer);
    // The same struct is refilled for the second layer; the expected summary lists both names, so
    // the first must survive this overwrite.
    std::strcpy(layer.name, "Overlay");
    layer.colour = -5;  // switched off
    writer.AddLayer(layer);
    ASSERT_TRUE(writer.Open(path, {0, 0, 0}, {100, 50, 0}));

    App::DXF_current_layer_struct current;
    std::strcpy(current.name, "Sail lines");
    current.colour = 3;
    writer.SetCurrentLayer(current);
    App::GR_Polygon polygon;
    polygon.points = {App::GR_Point(0, 0), App::GR_Point(400, 0), App::GR_Point(400, 200)};
    writer.WritePolygons({polygon});
    App::GR_Line line;
    line.points = {App::GR_Point(0, 10), App::GR_Point(400, 10)};
    writer.WriteLines({line});

    // Only the name and text style change here; colour stays 3 from the previous layer.
    std::strcpy(current.name, "Overlay");
    std::strcpy(current.textStyle, "INFO");
    writer.SetCurrentLayer(current);
    writer.WritePoints({App::GR_Point(1, 1)});
    App::GR_Circle circle;
    circle.radius = 5;
    writer.WriteCircles({circle});
    App::GR_Arc arc;
    writer.WriteArcs({arc});
    App::GR_Text text;
    text.text = "PREPLOT";
    text.height = 12.4;
    writer.WriteTexts({text});
    // Replaces the extents given to Open, which would have yielded centre 50, 25, height 50 and
    // aspect 2.
    EXPECT_TRUE(writer.UpdateViewport({-100, -100, 0}, {500, 300, 0}));
    ASSERT_TRUE(writer.Close());

    // The polygon reads back as a closed polyline (3 points, flag 1) and the line as an open one
    // (2, 0). Text height 12.4 is expected as 12.0. The viewport is centre 200, 100, height 300 +
    // 100 = 400 and aspect 600 / 400 = 1.5.
    EXPECT_EQ(EzdxfSummary(path), "layers 0,Defpoints,Overlay,Sail lines\n"
                                  "entities ARC=1,CIRCLE=1,POINT=1,POLYLINE=2,TEXT=1\n"
                                  "polyline Sail lines 3 1\n"
                                  "polyline Sail lines 2 0\n"
                                  "text Overlay PREPLOT 12.0\n"
                                  "viewport 200.0 100.0 400.0 1.5\n"
                                  "audit errors 0\n");
}

TEST_F(DXFValidityTest, EzdxfReadsAnEmptyDrawingWithoutLayers)
{
    // No extension here, yet the result is read from "empty.dxf", so Open has to append it.
    const std::string path = PathOf("empty");
    App::DXFFileWriter writer;
    // Identical corners give zero width and height, so the aspect must come out as 0.0 rather than
    // a 0 / 0 result.
    ASSERT_TRUE(writer.Open(path, {-12.5, 0, 0}, {-12.5, 0, 0}));
    ASSERT_TRUE(writer.Close());
    EXPECT_EQ(EzdxfSummary(path + ".dxf"), "layers 0,Defpoints\n"
                                           "entities \n"
                                           "viewport -12.5 0.0 0.0 0.0\n"
                                           "audit errors 0\n");
}

}  // namespace

#pragma once
// World (easting, northing) to pixels of a plot image or a page, and back, with the
// view: current and home extent, equal scale, orientation, margins and zoom.
//
// Screen mode works over a PlotImageHost (a scroll box with an image three box sizes
// wide and high, shown from its middle third so that a pan can drag the whole image);
// page mode maps onto a page of a given size and has no controls.

#include <memory>

#include "app/AppTypes.h"

namespace Gui {

class PlotterCanvas;

// The scroll box and its image control, as the screen mode sees them.
class PlotImageHost {
public:
    virtual ~PlotImageHost() = default;
    virtual int GetBoxWidth() const = 0;
    virtual int GetBoxHeight() const = 0;
    virtual int GetImageLeft() const = 0;
    virtual int GetImageTop() const = 0;
    virtual void SetImagePosition(int left, int top) = 0;
    // The control's size and its bitmap's size.
    virtual void SetImageSize(int width, int height) = 0;
    // A drawing surface over the image's bitmap, for the plot frame and its mouse
    // handlers; null when the image cannot be drawn on.
    virtual std::unique_ptr<PlotterCanvas> CreateImageSurface();
    // The screen cursor (0 default, -11 hourglass, -22 four-way arrow).
    virtual int GetScreenCursor() const { return 0; }
    virtual void SetScreenCursor(int) {}
};

enum PlotOrientation { OrientNone = 0, OrientUp = 1, OrientRight = 2 };

struct PlotCoord {
    double x = 0.0;
    double y = 0.0;
};

class PlotImageSetup {
public:
    // Screen mode; page size 0 x 0. The host is not owned.
    explicit PlotImageSetup(PlotImageHost* host);
    // Page mode over a page of that size in pixels.
    PlotImageSetup(int width, int height);

    void Recalculate();

    // Sets the current and the home extent and the rotation centre. Refused (false) when
    // the extent is empty in E or N or not finite; an inverted extent is put in order.
    bool SetExtent(double eMin, double eMax, double nMin, double nMax);
    bool SetExtent(const extent_struct& extent);
    extent_struct GetExtent() const;
    extent_struct GetHomeExtent() const;
    // The home extent only (where ZoomHome goes), refused as SetExtent refuses; the view
    // and the rotation centre stay.
    bool SetHomeExtent(const extent_struct& extent);
    // The current extent only. An empty extent is taken (its scale becomes 1); one that
    // is not finite is refused.
    bool ZoomToExtent(const extent_struct& extent);
    void ZoomHome();

    // The divisor of ZoomIn, ZoomOut and ZoomAt. Refused when |d| <= 2: the view would
    // collapse or divide by zero.
    bool SetZoomDivisor(int divisor);
    int GetZoomDivisor() const { return m_ZoomDivisor; }
    // Widens the view by 2/d of its size (narrows it for d < 0). Refused when |d| <= 2 or
    // when the result would not be finite or too narrow to zoom back out of.
    bool Zoom(double divisor);
    bool ZoomIn();
    bool ZoomOut();
    // The world point under (x, y) stays there.
    bool ZoomAt(double x, double y, bool outwards);
    // Pixels, x1 < x2 and y1 < y2. Rotation is not applied.
    bool ZoomToRect(int x1, int y1, int x2, int y2);

    // Screen mode: moves the image control by (dx, dy) while a pan is dragged.
    void DragImage(double dx, double dy);
    // Screen mode: turns the image control's displacement into a shift of the view.
    bool ApplyImageDrag();

    // Kind 0: no rotation; 1 (orient up): -bearing; 2 (orient right): 90 - bearing.
    // Degrees clockwise from grid north. Does not recalculate.
    void SetOrientation(int kind, double bearing);
    double GetRotation() const { return m_RotationAngle; }
    int GetOrientation() const { return m_OrientationKind; }
    coord_struct GetRotationCentre() const { return m_RotationCentre; }

    void SetEqualScale(bool equal) { m_EqualScale = equal; }
    bool IsEqualScale() const { return m_EqualScale; }

    PlotCoord WorldToScreen(double e, double n) const;
    coord_struct ScreenToWorld(double x, double y) const;
    double WorldToScreenX(double e) const;
    double WorldToScreenY(double n) const;
    double ScreenToWorldX(double x) const;
    double ScreenToWorldY(double y) const;

    void SetPrintOffset(int x, int y);
    bool IsPrintOffset() const { return m_PrintOffset; }
    int GetPrintOffsetX() const { return m_PrintOffsetX; }
    int GetPrintOffsetY() const { return m_PrintOffsetY; }

    double GetPixelSizeE() const;
    double GetPixelSizeN() const;

    int GetImageWidth() const { return m_ImageWidth; }
    int GetImageHeight() const { return m_ImageHeight; }
    int GetLeftOffset() const { return m_LeftOffset; }
    int GetTopOffset() const { return m_TopOffset; }
    double GetDrawingWidth() const { return m_DrawingWidth; }
    double GetDrawingHeight() const { return m_DrawingHeight; }
    double GetXScale() const { return m_XScale; }
    double GetYScale() const { return m_YScale; }
    bool IsPageMode() const { return m_PageMode; }
    PlotImageHost* GetHost() const { return m_Host; }

private:
    bool HasUsableScales() const;
    bool ApplyZoom(extent_struct extent, double divisor);
    // Turns (e, n) about the rotation centre by the rotation angle, or back when sinSign is -1.
    void Rotate(double sinSign, double& e, double& n) const;

    int m_PageWidth = 0;
    int m_PageHeight = 0;
    int m_ImageWidth = 0;
    int m_ImageHeight = 0;
    int m_LeftOffset = 0;
    int m_TopOffset = 0;
    extent_struct m_Extent;
    extent_struct m_HomeExtent;
    double m_DrawingWidth = 0.0;
    double m_DrawingHeight = 0.0;
    double m_XScale = 0.0;
    double m_YScale = 0.0;
    bool m_PageMode = false;
    bool m_EqualScale = true;
    int m_ZoomDivisor = 20;
    PlotImageHost* m_Host = nullptr;
    double m_RotationAngle = 0.0;
    double m_RotationCos = 1.0;
    double m_RotationSin = 0.0;
    coord_struct m_RotationCentre;
    int m_OrientationKind = OrientNone;
    bool m_PrintOffset = false;
    int m_PrintOffsetX = 0;
    int m_PrintOffsetY = 0;
};

}  // namespace Gui

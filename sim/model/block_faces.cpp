// The shared parts of block faces. Texts are drawn with DrawText without
// prefix processing and with tab expansion, so an "&" in a block's name
// shows as it is; a text longer than the face is clipped by the window.
#include "sim/model/block_faces.h"

#include "sim/model/names.h"

#include <cstring>

int faceBottom(const BlockFace& face) {
    return face.height - face.inset - 1;
}

int faceRight(const BlockFace& face) {
    return face.width - face.inset;
}

void drawFaceRectangle(const BlockFace& face) {
    int top = face.topConnectors ? face.lineHeight : 0;
    int bottom = face.height - (face.bottomConnectors ? face.lineHeight : 0);
    Rectangle(face.dc, 0, top, face.width, bottom);
}

void fillFaceBackground(const BlockFace& face) {
    RECT all{0, 0, face.width, face.height};
    HBRUSH brush = CreateSolidBrush(face.background);
    FillRect(face.dc, &all, brush);
    DeleteObject(brush);
}

void drawGlyph(const BlockFace& face, const POINT* points, int count) {
    HGDIOBJ old = SelectObject(face.dc, face.glyphPen ? face.glyphPen : GetStockObject(BLACK_PEN));
    Polyline(face.dc, points, count);
    SelectObject(face.dc, old);
}

void drawFaceText(const BlockFace& face, const char* text, bool rightAligned) {
    if (!text || !*text) return;
    const UINT format = DT_NOPREFIX | DT_EXPANDTABS;
    RECT size{0, 0, face.width, face.height};
    DrawText(face.dc, text, -1, &size, format | DT_CALCRECT);
    int textWidth = size.right - size.left, textHeight = size.bottom - size.top;
    int top = (face.height - textHeight) / 2;
    RECT place{0, top, face.width, top + textHeight};
    UINT align = DT_LEFT;
    if (std::strchr(text, '\n')) {
        place.left = face.charWidth;
    } else if (rightAligned) {
        place.right = face.width - face.charWidth;
        place.left = place.right - textWidth;
    } else {
        place.left = (face.width - textWidth) / 2;
        place.right = place.left + textWidth;
    }
    DrawText(face.dc, text, -1, &place, format | align | DT_NOCLIP);
}

void drawPlainFace(Node* node, const BlockFace& face) {
    drawFaceRectangle(face);
    drawFaceText(face, getNodeLabel(node));
}

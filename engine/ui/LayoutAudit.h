#pragma once
// Checks of what the canvases lay out, read from the layout rectangles rather than from pixels: a text whose
// glyphs leave its own box or the button it sits on, a text that runs into a picture or a panel beside it (one
// that lies wholly on it is its label), and a touch
// target smaller than a thumb needs.
#include <string>
#include <vector>

#include "engine/render/Rect.h"

namespace qs {

class Transform;

struct LayoutProblem {
    enum class Kind { TextOutsideBox, TextOutsideButton, TextOverPicture, SmallTarget };
    Kind kind;
    std::string path;   // the element at fault, "Canvas/Panel/Label"
    std::string other;  // the button or picture it is checked against, when there is one
    std::string text;   // the text, for texts
    Rect rect;          // the element (for texts, its glyphs) in canvas units
    Rect against;       // the box it had to stay in or out of, in canvas units
};

struct LayoutAuditOptions {
    // Smallest side of a touch target, in canvas units; 0 checks none.
    float minTargetSize = 0.f;
    // How far glyphs may poke out (their outline, rounding), in canvas units.
    float tolerance = 3.f;
};

// Audits the shown part of every root canvas: active objects only, and nothing under a group faded out entirely.
std::vector<LayoutProblem> AuditLayout(const LayoutAuditOptions& options = {});
// The same for one subtree (a root canvas or anything under one).
void AuditLayout(Transform& root, const LayoutAuditOptions& options, std::vector<LayoutProblem>& out);
// One line: the kind, the element, the text and the rectangles.
std::string Describe(const LayoutProblem& problem);

}  // namespace qs

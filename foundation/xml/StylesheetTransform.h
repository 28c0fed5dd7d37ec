#pragma once

#include "foundation/String.h"

#include <memory>
#include <string>

struct _xsltStylesheet;

namespace Korvel {

// An XSLT 1.0 style sheet (libxslt) that turns documents into the pages its
// output method names. What it makes stands alone: the transformation may
// neither read nor write a file nor reach the network (document() and the
// like are refused), and no document or style sheet loads anything it names.
// Used on the GUI thread only: the library's error reporting is process-wide.
class StylesheetTransform
{
public:
    // Throws XMLException naming the file when it cannot be read or is no style sheet.
    explicit StylesheetTransform(const String& stylesheetPath);
    ~StylesheetTransform();
    StylesheetTransform(const StylesheetTransform&) = delete;
    StylesheetTransform& operator=(const StylesheetTransform&) = delete;

    // The "id" of the style sheet's root element, which carries its version; empty without one.
    String version() const;

    // Transforms the document and writes the result through the safe writer,
    // so a failure leaves any earlier output as it was. Throws XMLException
    // naming the file when the document cannot be read or the transformation
    // fails, Exception when the output cannot be written.
    void transformFile(const String& documentPath, const String& outputPath) const;

private:
    std::string transformed(const String& documentPath) const;

    struct StylesheetRelease
    {
        void operator()(_xsltStylesheet* stylesheet) const;
    };
    std::unique_ptr<_xsltStylesheet, StylesheetRelease> m_stylesheet;
    String m_path;
};

} // namespace Korvel

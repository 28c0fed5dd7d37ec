/*
 * Parses a style sheet once and applies it to any number of documents, building each page in
 * memory before it goes to the file writer. Files are read here and handed to libxml2 as bytes.
 * For the length of a parse or a transformation a CollectedErrors object takes over the libraries'
 * process-wide error output, and its text ends up in the exception thrown on failure.
 */
#include "foundation/xml/StylesheetTransform.h"

#include "foundation/Exception.h"
#include "foundation/SafeFileWriter.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace Korvel {

namespace {

// No DTD, no entity, nothing from the network; errors are collected, not printed.
const int readOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

// The libraries may report one message in several calls, so each piece is appended; a piece longer
// than 511 characters is cut to fit the buffer.
__attribute__((format(printf, 2, 3))) void collectError(void* context, const char* format, ...)
{
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    static_cast<std::string*>(context)->append(text);
}

// While it lives, what libxml2 and libxslt would print goes into its text.
class CollectedErrors
{
public:
    CollectedErrors()
    {
        xmlSetGenericErrorFunc(&m_text, collectError);
        xsltSetGenericErrorFunc(&m_text, collectError);
    }
    // Null puts back the libraries' default output, not an earlier handler. So two of these must
    // not live at once: the first to go would unhook the other.
    ~CollectedErrors()
    {
        xmlSetGenericErrorFunc(nullptr, nullptr);
        xsltSetGenericErrorFunc(nullptr, nullptr);
    }
    // The libraries hold the address of m_text, so the object must stay where it is.
    CollectedErrors(const CollectedErrors&) = delete;
    CollectedErrors& operator=(const CollectedErrors&) = delete;

    // The collected text, or else libxml2's last error, on one line.
    String text() const
    {
        std::string text = m_text;
        const xmlError* last = xmlGetLastError();
        // The read options keep parse errors from being printed, so for those the text may be
        // empty and the last error has the reason.
        if (text.empty() && last && last->message) text = last->message;
        for (char& c : text)
            if (c == '\n') c = ' ';
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return String(text.c_str());
    }

private:
    std::string m_text;
};

struct DocumentRelease
{
    void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};
using Document = std::unique_ptr<xmlDoc, DocumentRelease>;

std::string fileBytes(const String& path)
{
    std::ifstream in(path.toUTF8(), std::ios::binary);
    std::ostringstream bytes;
    // An empty file passes here with no bytes and is left for the parse to refuse.
    if (in.is_open()) bytes << in.rdbuf();
    if (!in.is_open() || in.bad()) throw XMLException(String(u"StylesheetTransform - cannot read ") + path);
    return bytes.str();
}

Document readDocument(const String& path, CollectedErrors& errors)
{
    const std::string bytes = fileBytes(path);
    // Without this, an error left from an earlier document could be reported for this one.
    xmlResetLastError();
    Document document(xmlReadMemory(bytes.data(), int(bytes.size()), nullptr, nullptr, readOptions));
    if (!document) throw XMLException(String(u"StylesheetTransform - cannot read ") + path + u": " + errors.text());
    return document;
}

struct SecurityRelease
{
    void operator()(xsltSecurityPrefs* prefs) const { xsltFreeSecurityPrefs(prefs); }
};

// The preferences take effect only once they are attached to a transform context, and must outlive
// it.
std::unique_ptr<xsltSecurityPrefs, SecurityRelease> standAlonePrefs()
{
    std::unique_ptr<xsltSecurityPrefs, SecurityRelease> prefs(xsltNewSecurityPrefs());
    for (xsltSecurityOption option : {XSLT_SECPREF_READ_FILE, XSLT_SECPREF_WRITE_FILE, XSLT_SECPREF_CREATE_DIRECTORY,
                                      XSLT_SECPREF_READ_NETWORK, XSLT_SECPREF_WRITE_NETWORK})
        xsltSetSecurityPrefs(prefs.get(), option, xsltSecurityForbid);
    return prefs;
}

struct TransformContextRelease
{
    void operator()(xsltTransformContext* context) const { xsltFreeTransformContext(context); }
};

} // namespace

void StylesheetTransform::StylesheetRelease::operator()(_xsltStylesheet* stylesheet) const
{
    xsltFreeStylesheet(stylesheet);
}

StylesheetTransform::StylesheetTransform(const String& stylesheetPath) : m_path(stylesheetPath)
{
    xmlInitParser();
    CollectedErrors errors;
    Document document = readDocument(stylesheetPath, errors);
    m_stylesheet.reset(xsltParseStylesheetDoc(document.get()));
    // Until the release below the document is still held here, so this throw frees it.
    if (!m_stylesheet)
        throw XMLException(String(u"StylesheetTransform - no style sheet in ") + stylesheetPath + u": " +
                           errors.text());
    document.release(); // the style sheet owns it now
}

StylesheetTransform::~StylesheetTransform() = default;

String StylesheetTransform::version() const
{
    // xmlGetProp returns a copy the caller must free, or null without the attribute; xmlFree
    // accepts null.
    xmlChar* id = xmlGetProp(xmlDocGetRootElement(m_stylesheet->doc), reinterpret_cast<const xmlChar*>("id"));
    const String version(id ? reinterpret_cast<const char*>(id) : "");
    xmlFree(id);
    return version;
}

void StylesheetTransform::transformFile(const String& documentPath, const String& outputPath) const
{
    // The page is complete before the writer is called, so a failed transformation never reaches
    // the output path.
    SafeFileWriter::write(outputPath, transformed(documentPath));
}

std::string StylesheetTransform::transformed(const String& documentPath) const
{
    CollectedErrors errors;
    const Document document = readDocument(documentPath, errors);
    // Declared before the context and therefore destroyed after it, since the context keeps a
    // pointer to the preferences.
    const auto prefs = standAlonePrefs();
    const std::unique_ptr<xsltTransformContext, TransformContextRelease> context(
        xsltNewTransformContext(m_stylesheet.get(), document.get()));
    // A context that did not take the preferences is never run.
    if (!context || xsltSetCtxtSecurityPrefs(prefs.get(), context.get()) != 0)
        throw XMLException(String(u"StylesheetTransform - cannot transform ") + documentPath);
    const Document result(
        xsltApplyStylesheetUser(m_stylesheet.get(), document.get(), nullptr, nullptr, nullptr, context.get()));
    xmlChar* bytes = nullptr;
    int length = 0;
    // A transformation that stops partway can still return a result tree, so the state is checked
    // as well. An empty result saves successfully but gives null bytes, and counts as a failure
    // too.
    if (!result || context->state != XSLT_STATE_OK ||
        xsltSaveResultToString(&bytes, &length, result.get(), m_stylesheet.get()) != 0 || !bytes)
        throw XMLException(String(u"StylesheetTransform - ") + m_path + u" failed on " + documentPath + u": " +
                           errors.text());
    const std::string page(reinterpret_cast<const char*>(bytes), size_t(length));
    xmlFree(bytes);
    return page;
}

} // namespace Korvel

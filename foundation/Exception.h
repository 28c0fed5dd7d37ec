#pragma once

#include "foundation/String.h"

namespace Korvel {

// Every error the system reports. The message names the class and operation,
// then " - " and what went wrong; describe() prefixes the kind's name.
class Exception
{
public:
    explicit Exception(const String& text) : message(text) {}
    virtual ~Exception() = default;

    String describe() const { return typeName() + u" : " + message; }
    virtual String typeName() const { return String(u"Exception"); }

    String message;
};

// Failures of the XML element framework and of reading and writing XML files.
class XMLException : public Exception
{
public:
    explicit XMLException(const String& text) : Exception(text) {}
    String typeName() const override { return String(u"XMLException"); }
};

// Failures of the HTTP client; code is the HTTP status, 0 when the failure was not one.
class HTTPException : public Exception
{
public:
    HTTPException(const String& text, int status) : Exception(text), code(status) {}
    String typeName() const override { return String(u"HTTPException"); }

    int code;
};

// A page that could not be parsed or did not yield what its locator describes.
class HTMLException : public Exception
{
public:
    explicit HTMLException(const String& text) : Exception(text) {}
    String typeName() const override { return String(u"HTMLException"); }
};

// A price the program does not hold yet: a view asked for it while it may not
// wait on the quote site, and the price updater's thread fetches it. Caught as
// any Exception, it leaves a cell as a price that cannot be had does; a view
// that tells the two apart shows it as not yet known, and nothing that keeps a
// figure for later keeps one computed without it.
class PricePendingException : public Exception
{
public:
    explicit PricePendingException(const String& text) : Exception(text) {}
    String typeName() const override { return String(u"PricePendingException"); }
};

// Kept as a kind for processor faults. On Linux no signal is turned into one:
// a program whose memory may be corrupted must not carry on.
class C_Exception : public Exception
{
public:
    explicit C_Exception(const String& text) : Exception(text) {}
    String typeName() const override { return String(u"C Exception"); }

    // The message a translated fault carries: "C Exception number 0x%.8X was thrown from 0x%.8X".
    static String faultMessage(unsigned code, unsigned long address);
};

} // namespace Korvel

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

// Failures of the HTTP client; code is the HTTP status, 0 when the failure was
// not one. reach tells how far the request came: not to the site at all (no
// connection, a name not found, a broken transfer), to a site that took it and
// gave no whole answer in time, or to the site's answer about this request (an
// error status, a redirect that led nowhere, a page refused for its size).
// Only the first fails every page of the site alike; what a failure means for
// the code asked about is read from it in one place (RequestFailure).
class HTTPException : public Exception
{
public:
    enum class Reach { NotReached, TimedOut, Answered };

    // A failure with a status is the site's answer; one without, a site not reached.
    HTTPException(const String& text, int status)
        : HTTPException(text, status, status != 0 ? Reach::Answered : Reach::NotReached)
    {
    }
    HTTPException(const String& text, int status, Reach reached) : Exception(text), code(status), reach(reached) {}
    String typeName() const override { return String(u"HTTPException"); }

    int code;
    Reach reach;
};

// A page that could not be parsed or did not yield what its locator describes.
class HTMLException : public Exception
{
public:
    explicit HTMLException(const String& text) : Exception(text) {}
    String typeName() const override { return String(u"HTMLException"); }
};

// A price the program does not know: a close it has asked the quote site for
// and not had yet (PricePendingException, the one kind thrown). It is not a
// price that cannot be had (offline, a delisted code, a request that failed,
// a page that does not read, a day the site lists no row for), which the
// portfolio's own trades value: nothing stands in for it, neither those
// trades nor 0, and a view shows it as not known. Whatever reads prices
// passes it on by its type.
class PriceNotKnownException : public Exception
{
public:
    explicit PriceNotKnownException(const String& text) : Exception(text) {}
    String typeName() const override { return String(u"PriceNotKnownException"); }
};

// A close the program does not hold yet: a view asked for it while it may not
// wait on the quote site, and the price updater's thread fetches it.
class PricePendingException : public PriceNotKnownException
{
public:
    explicit PricePendingException(const String& text) : PriceNotKnownException(text) {}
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

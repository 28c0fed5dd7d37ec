#pragma once

namespace Korvel {

// Start the XML library once per process, however often called and from
// whichever thread first; throws XMLException when the library cannot start.
void InitXerces();

// Stop the XML library; a later InitXerces starts it again.
void TerminateXerces();

// Whether the library is started at the moment.
bool XercesInitialised();

} // namespace Korvel

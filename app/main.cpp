#include "foundation/Constants.h"
#include "foundation/XercesLibrary.h"

#include <cstdio>

int main()
{
    Korvel::InitXerces();
    std::printf("%s %d.%d.%d (build %d) is built. There is no application window yet.\n",
                Korvel::productName.toUTF8().c_str(), Korvel::programVersionMajor,
                Korvel::programVersionMinor, Korvel::programVersionRelease,
                Korvel::programVersionBuild);
    Korvel::TerminateXerces();
    return 0;
}

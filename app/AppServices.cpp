/*
 * Makes the one slot table on first use and registers its reset.
 */
#include "app/AppServices.h"

TAppServices &AppServices()
{
    static TAppServices services;
    static const bool resettable = (AddServicesReset([] { AppServices() = TAppServices{}; }), true);
    (void)resettable;
    return services;
}

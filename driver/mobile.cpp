/*
 * Sets the driver up on the caller's services, whose clock must outlive it.
 */
#include "driver/mobile.h"

CMobile::CMobile(const platform::Services& services)
    : connection(services), clock_(services.clock), list_ports_(services.list_serial_ports) {}
CMobile::~CMobile() = default;

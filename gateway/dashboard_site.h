// The dashboard as the HTTP server hands it out: the page at "/" and its stylesheet and script
// beside it, from the files built into the program. They hold no data and need no token; the
// script reads the API with the token the user gives.
#pragma once
#include <httplib.h>

#include <string>

namespace gateway {

// Whether `path` names one of the dashboard's files.
bool IsDashboardPath(const std::string& path);

// Adds a route for each of the dashboard's files.
void AddDashboardRoutes(httplib::Server& server);

}  // namespace gateway

// Compiles every group together, which also proves that no name is defined twice.

#include "messagelibrary/names/AuditNames.h"
#include "messagelibrary/names/BackendNames.h"
#include "messagelibrary/names/ConfigurationNames.h"
#include "messagelibrary/names/EmailNames.h"
#include "messagelibrary/names/FederationNames.h"
#include "messagelibrary/names/FileIngestionNames.h"
#include "messagelibrary/names/HttpNames.h"
#include "messagelibrary/names/ServiceManagerNames.h"
#include "messagelibrary/names/TagNames.h"
#include "messagelibrary/names/TimerNames.h"
#include "messagelibrary/names/TraceLoggerNames.h"
#include "messagelibrary/names/WorkflowNames.h"

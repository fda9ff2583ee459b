/*
 * Looks up a fixed list of operation names through FindMethod, checks the entry that comes back
 * for each, and sorts the names into two sets by their upload and download flags. The sets are
 * compared whole at the end, so an operation that gains a flag fails the test just as one that
 * loses it does. The list is kept by hand: an operation is covered only once its name is added
 * here.
 */
#include <set>

#include "support/Expectations.h"
#include "webservice/MethodTable.h"

namespace Quorvale::Testing {
namespace {

TEST(MethodTable, OnlyTheHierarchyUpdateTakesAFileAndOnlyTwoOperationsAnswerWithOne) {
  const std::set<std::string_view> names{"ping",
                                         "addFederation",
                                         "deleteFederation",
                                         "getFederationRuntimeStatus",
                                         "startFederation",
                                         "stopFederation",
                                         "upgradeFederation",
                                         "getMemberList",
                                         "getFederationList",
                                         "getFederation",
                                         "updateFederation",
                                         "exportClientSettings",
                                         "getDefaultClientSettings",
                                         "getRemoteAccessSettings",
                                         "updateRemoteAccessSettings",
                                         "getHierarchySettings",
                                         "updateHierarchySettings",
                                         "getHierarchy",
                                         "updateHierarchy",
                                         "getASAMSettings",
                                         "updateASAMSettings",
                                         "getWebAccessSettings",
                                         "updateWebAccessSettings",
                                         "exportMemberConnection",
                                         "getExclusiveModeStatus",
                                         "activateExclusiveMode",
                                         "applyChanges",
                                         "discardChanges",
                                         "getNotifications",
                                         "deleteNotifications"};
  // A set drops duplicates silently, so a name entered twice would leave fewer elements than were
  // typed. The count exposes that and must change along with the list.
  ASSERT_EQ(names.size(), 30U);
  std::set<std::string_view> uploads;
  std::set<std::string_view> downloads;
  for (const std::string_view name : names) {
    const LUMO::MethodTableEntry* method = LUMO::FindMethod(name);
    // Fatal, unlike the checks below it, because they dereference the pointer.
    ASSERT_NE(method, nullptr) << name;
    EXPECT_EQ(method->name, name);
    if (method->upload) uploads.insert(name);
    if (method->download) downloads.insert(name);
  }
  EXPECT_THAT(uploads, ElementsAre("updateHierarchy"));
  // std::set iterates in ascending order and ElementsAre compares by position, so expected names
  // must be listed alphabetically.
  EXPECT_THAT(downloads, ElementsAre("exportMemberConnection", "getHierarchy"));
}

}  // namespace
}  // namespace Quorvale::Testing

#pragma once
// The two commands of the main window, apart from the window itself.

#include <string_view>

namespace iv {

class TSQLConnection;
class TSQLDataSet;

// Switches the connection to taking its parameters and driver from the
// configuration files at each opening, then opens it unless it is open.
void ConnectCommand(TSQLConnection& connection);

// Opens the data set's connection if needed, runs the fixed statement once
// by the execute operation and again by opening the data set, and returns
// the text of the shown column in the first row (empty for no row or NULL).
// The text is lent as TField::AsStringView() lends it: valid while the data
// set stays open on that row and nothing else reads from it.
std::string_view QueryCommand(TSQLDataSet& dataSet);

}  // namespace iv

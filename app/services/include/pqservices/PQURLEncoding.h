#pragma once

#include <string>

// One value of a URL's query: letters, digits and "-._~" stay, every other byte of the
// UTF-8 text becomes "%XX" (a space "%20"), so no value can add a parameter or end the query.
std::string pq_percent_encode_query_value(const std::string& value);

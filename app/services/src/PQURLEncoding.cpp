/*
 * Hands a query value to the shared percent encoder together with "%20".
 */
#include "pqservices/PQURLEncoding.h"

#include "percent_encoding.h"

std::string pq_percent_encode_query_value(const std::string& value) {
  return pq::services::percent_encode(value, "%20");
}

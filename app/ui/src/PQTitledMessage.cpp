/*
 * Builds the localized title and body of the warning shown before photos are overwritten.
 */
#include "pqui/PQTitledMessage.h"

#include "PQDialogSupport.h"

PQTitledMessage PQTitledMessage::replacementWarning() {
  return {pq_localized_text("Note: Photos will be replaced"),
          pq_localized_text("Pressola will overwrite your original photos replacing them with Pressola versions.")};
}

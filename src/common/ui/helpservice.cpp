/*
 * Gives HelpService its virtual destructor, so implementations are destroyed through base
 * pointers.
 */
#include "common/ui/helpservice.h"

namespace tavrin {

HelpService::~HelpService() = default;

} // namespace tavrin

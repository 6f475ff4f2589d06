// The priority of a thread that does work nobody waits for (a check behind the first picture).
#pragma once

namespace kurvilo {

// Gives the calling thread the lowest priority the platform grants, so that its work does not
// slow the window or the drawing (nothing where the platform refuses).
void lower_this_thread_priority();

}  // namespace kurvilo

#include "features/sync/sync_state.h"

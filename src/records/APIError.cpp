#include "records/APIError.h"

#include "game/services/ShareToServices.h"
namespace game {
void ShareToServices::TakeScreenshot() {}
void ShareToServices::Share() {}
}

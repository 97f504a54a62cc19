#pragma once

namespace game {

/// The events of the game's bus. The comment after each says what a post
/// carries; "none" means the argument is absent. The numbers only keep one
/// vocabulary: events are never stored or sent anywhere.
enum class EventID {
  None = 0,                            // never posted; registering or removing it is ignored
  WinLevel = 1,                        // none
  Pause = 2,                           // unused
  ShowToast = 3,                       // std::string: the text to show
  NextLevel = 4,                       // unused
  ShowPopup = 5,                       // bool: true when a popup opens, false when it closes
  EnemyDie = 6,                        // the Enemy that died
  ResetDataLevel = 7,                  // none
  OutOfBullet = 8,                     // none
  PlayerShot = 9,                      // none
  PlayerReloadBullet = 10,             // int: the shots left before the refill
  TrackingPlayerReloadIngame = 11,     // none
  TrackingPlayerReloadOutOfShot = 12,  // none
  LoadLevel = 13,                      // none
  EndLevel = 14,                       // none
  PlayerDie = 15,                      // none
  ChangeGun = 16,                      // GunInfo of the gun now held
  GunButtonOnClick = 17,               // the GunButton pressed
  IncreaseCoins = 18,                  // int: the coin total to display
  UpdateMoney = 19,                    // unused
  SetUnlimitedAmmo = 20,               // none
  GetFreeCoins = 22,                   // none
  SkipLevel = 23,                      // none
  ReplayLevel = 24,                    // never posted
  StartLevel = 25,                     // none
  PlayerAiming = 26,                   // bool: true when aiming starts, false on release or reset
  TryGun = 27,                         // int: the identifier of the gun to try
  AllEnemiesDie = 28,                  // none
  LoseLevel = 29,                      // none
};

}  // namespace game

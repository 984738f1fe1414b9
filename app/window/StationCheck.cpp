/*
 * Answers true alike for a stored text that fails to decrypt and for one that decrypts to
 * something other than the marker.
 */
#include "app/window/StationCheck.h"

#include "database/crypto/EncBase.h"
#include "shell/Global.h"

bool TStationCheck::CheckStationData(TGlobal& settings, const TEncBase& cipher) {
    const QString stored = settings.StationData();
    if (stored.isEmpty()) {
        settings.SetStationData(cipher.EncryptString(Marker));
        return false;
    }
    QString plain;
    return !cipher.TryDecrypt(stored, plain) || plain != Marker;
}

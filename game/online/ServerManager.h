#pragma once
// The app-wide login state over the back-end client: logs the device in, remembers that a
// login of this run succeeded, and submits scores. One lives for the whole run of the app.

#include "backend/BackendClient.h"
#include "engine/Component.h"
#include "engine/SingleInstance.h"

namespace vantor {

class BackendLogin;

class ServerManager : public engine::Component, public engine::SingleInstance<ServerManager> {
public:
    // False until the first successful login of this run; never cleared afterwards.
    bool IsAuthenticated() const { return isAuthenticated_; }

    // Logs in; a login result sets IsAuthenticated before `callBack` sees the outcome.
    void AuthenticateDevice(backend::Callback<backend::LoginResult> callBack);
    void SendScore(int score, backend::Callback<backend::StatisticUpdateResult> callback);

protected:
    void onCreate() override;

private:
    BackendLogin& login();

    bool isAuthenticated_ = false;
};

}  // namespace vantor

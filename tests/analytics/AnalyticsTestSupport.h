// A recorder of every report the four services receive, installed for the length of a scope.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/Analytics.h"

namespace plimsy::test {

// Every record of every service as one line of text, in the order sent: "a:" analytics,
// "g:" game analytics, "t:" attribution, "f:" app-event log.
struct Recorder : IAnalyticsService, IGameAnalyticsService, IAttributionService, IAppEventLog {
    std::vector<std::string> lines;

    static std::string Params(const AnalyticsParameters& ps) {
        std::string out;
        for (const auto& p : ps) {
            out += " " + p.name + "=";
            if (auto* s = std::get_if<std::string>(&p.value)) out += *s;
            else if (auto* i = std::get_if<int64_t>(&p.value)) out += std::to_string(*i) + "i";
            else out += std::to_string(std::get<double>(p.value)) + "f";
        }
        return out;
    }
    static std::string Texts(const TextParameters& ps) {
        std::string out;
        for (const auto& [k, v] : ps) out += " " + k + "=" + v;
        return out;
    }
    void LogEvent(std::string_view name, const AnalyticsParameters& ps) override {
        lines.push_back("a:" + std::string(name) + Params(ps));
    }
    void SetUserProperty(std::string_view n, std::string_view v) override {
        lines.push_back("a:property " + std::string(n) + "=" + std::string(v));
    }
    void AddProgressionEvent(ProgressionStatus s, const std::vector<std::string>& names) override {
        std::string l = "g:progression " + std::string(ProgressionStatusName(s));
        for (const auto& n : names) l += " " + n;
        lines.push_back(l);
    }
    void AddResourceEvent(ResourceFlow f, std::string_view c, double amount, std::string_view type,
                          std::string_view id) override {
        lines.push_back("g:resource " + std::string(ResourceFlowName(f)) + " " + std::string(c) + " " +
                        std::to_string(int64_t(amount)) + " " + std::string(type) + " " + std::string(id));
    }
    void AddDesignEvent(std::string_view name, std::optional<double> value) override {
        lines.push_back("g:design " + std::string(name) + (value ? " " + std::to_string(int64_t(*value)) : ""));
    }
    void AddAdEvent(AdAction a, AdType t, std::string_view network, std::string_view placement) override {
        lines.push_back("g:ad " + std::string(AdActionName(a)) + " " + std::string(AdTypeName(t)) + " " +
                        std::string(network) + " " + std::string(placement));
    }
    void SetCustomDimension01(std::string_view v) override { lines.push_back("g:dimension01 " + std::string(v)); }
    void LogEvent(std::string_view name, const TextParameters& vs) override {
        lines.push_back("t:" + std::string(name) + Texts(vs));
    }
    void LogAppEvent(std::string_view name, const TextParameters& ps) override {
        lines.push_back("f:" + std::string(name) + Texts(ps));
    }
};

struct RecorderScope {
    std::shared_ptr<Recorder> r = std::make_shared<Recorder>();
    AnalyticsServices::Set previous = AnalyticsServices::Install({r, r, r, r});
    ~RecorderScope() { AnalyticsServices::Install(previous); }
};

}  // namespace plimsy::test

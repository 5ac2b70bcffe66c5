#include "JsonLinesAnalytics.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "JsonLinesFile.h"
#include "platform/DateTime.h"

namespace plimsy {
namespace {

using ojson = nlohmann::ordered_json;

ojson Line(std::string_view type) {
    ojson line;
    line["time"] = Clock::UtcNow().ToIsoDateTime() + "Z";
    line["type"] = type;
    return line;
}

ojson Texts(const TextParameters& values) {
    ojson out = ojson::object();
    for (const auto& [k, v] : values) out[k] = v;
    return out;
}

std::string Dump(const ojson& j) { return j.dump(-1, ' ', false, ojson::error_handler_t::replace); }

class AnalyticsSink : public IAnalyticsService {
public:
    explicit AnalyticsSink(const std::string& folder) : file_(folder, JsonLinesAnalytics::kAnalyticsFile) {}
    void LogEvent(std::string_view name, const AnalyticsParameters& parameters) override {
        ojson line = Line("event");
        line["name"] = name;
        ojson params = ojson::object();
        for (const auto& p : parameters) std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
        line["parameters"] = std::move(params);
        file_.Append(Dump(line));
    }
    void SetUserProperty(std::string_view name, std::string_view value) override {
        ojson line = Line("user_property");
        line["name"] = name;
        line["value"] = value;
        file_.Append(Dump(line));
    }

private:
    JsonLinesFile file_;
};

class GameAnalyticsSink : public IGameAnalyticsService {
public:
    explicit GameAnalyticsSink(const std::string& folder) : file_(folder, JsonLinesAnalytics::kGameAnalyticsFile) {}
    void AddProgressionEvent(ProgressionStatus status, const std::vector<std::string>& names) override {
        ojson line = Line("progression");
        line["status"] = ProgressionStatusName(status);
        line["names"] = names;
        file_.Append(Dump(line));
    }
    void AddResourceEvent(ResourceFlow flow, std::string_view currency, double amount, std::string_view itemType,
                          std::string_view itemId) override {
        ojson line = Line("resource");
        line["flow"] = ResourceFlowName(flow);
        line["currency"] = currency;
        line["amount"] = amount;
        line["itemType"] = itemType;
        line["itemId"] = itemId;
        file_.Append(Dump(line));
    }
    void AddDesignEvent(std::string_view name, std::optional<double> value) override {
        ojson line = Line("design");
        line["name"] = name;
        if (value) line["value"] = *value;
        file_.Append(Dump(line));
    }
    void AddAdEvent(AdAction action, AdType type, std::string_view adNetwork, std::string_view placement) override {
        ojson line = Line("ad");
        line["action"] = AdActionName(action);
        line["adType"] = AdTypeName(type);
        line["adNetwork"] = adNetwork;
        line["placement"] = placement;
        file_.Append(Dump(line));
    }
    void SetCustomDimension01(std::string_view value) override {
        ojson line = Line("custom_dimension_01");
        line["value"] = value;
        file_.Append(Dump(line));
    }

private:
    JsonLinesFile file_;
};

class AttributionSink : public IAttributionService {
public:
    explicit AttributionSink(const std::string& folder) : file_(folder, JsonLinesAnalytics::kAttributionFile) {}
    void LogEvent(std::string_view name, const TextParameters& values) override {
        ojson line = Line("event");
        line["name"] = name;
        line["values"] = Texts(values);
        file_.Append(Dump(line));
    }

private:
    JsonLinesFile file_;
};

class AppEventSink : public IAppEventLog {
public:
    explicit AppEventSink(const std::string& folder) : file_(folder, JsonLinesAnalytics::kAppEventsFile) {}
    void LogAppEvent(std::string_view name, const TextParameters& parameters) override {
        ojson line = Line("app_event");
        line["name"] = name;
        line["parameters"] = Texts(parameters);
        file_.Append(Dump(line));
    }

private:
    JsonLinesFile file_;
};

}  // namespace

AnalyticsServices::Set JsonLinesAnalytics::Open(const std::string& folder) {
    return {std::make_shared<AnalyticsSink>(folder), std::make_shared<GameAnalyticsSink>(folder),
            std::make_shared<AttributionSink>(folder), std::make_shared<AppEventSink>(folder)};
}

void JsonLinesAnalytics::Install(const std::string& folder) { AnalyticsServices::Install(Open(folder)); }

}  // namespace plimsy

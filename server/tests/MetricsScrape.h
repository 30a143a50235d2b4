// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A scrape of a club's /metrics, read by Prometheus's own parser (Debian's
// python3-prometheus-client) rather than by anything of ours: what it cannot read, a
// Prometheus server could not either.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <httplib.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>

namespace vexil::test {

// Every family as the parser gives it: its type, its help and its samples (name, labels, value).
constexpr char PrometheusReader[] = R"(
import json, sys
from prometheus_client.parser import text_string_to_metric_families
families = {}
for family in text_string_to_metric_families(sys.stdin.read()):
    if family.name in families:
        sys.exit("family %s twice" % family.name)
    families[family.name] = {"type": family.type, "help": family.documentation,
                             "samples": [[s.name, s.labels, s.value] for s in family.samples]}
print(json.dumps(families))
)";

struct Scrape {
    QJsonObject Families;
    std::string Problem; // empty when the page was served and read whole

    bool Has(const char *family, const char *type) const
    {
        return Families.contains(QLatin1String(family))
            && Families[QLatin1String(family)].toObject()[QLatin1String("type")].toString() == QLatin1String(type);
    }
    // A sample's value; NaN when there is no such sample.
    double Value(const char *family, const std::string &sample, const std::map<std::string, std::string> &labels = {}) const
    {
        const QJsonArray samples = Families[QLatin1String(family)].toObject()[QLatin1String("samples")].toArray();
        for (const QJsonValue &s : samples) {
            const QJsonArray one = s.toArray();
            const QJsonObject have = one[1].toObject();
            bool same = one[0].toString().toStdString() == sample && std::size_t(have.size()) == labels.size();
            for (const auto &[name, value] : labels)
                same = same && have[QString::fromStdString(name)].toString().toStdString() == value;
            if (same)
                return one[2].toDouble();
        }
        return std::numeric_limits<double>::quiet_NaN();
    }
    // A histogram's counts by bucket bound ("+Inf" last), for the labels given (le aside).
    std::vector<std::pair<std::string, double>> Buckets(const char *family,
                                                        const std::map<std::string, std::string> &labels = {}) const
    {
        std::vector<std::pair<std::string, double>> buckets;
        const QJsonArray samples = Families[QLatin1String(family)].toObject()[QLatin1String("samples")].toArray();
        for (const QJsonValue &s : samples) {
            const QJsonArray one = s.toArray();
            if (one[0].toString() != QLatin1String(family) + QLatin1String("_bucket"))
                continue;
            const QJsonObject have = one[1].toObject();
            bool same = std::size_t(have.size()) == labels.size() + 1;
            for (const auto &[name, value] : labels)
                same = same && have[QString::fromStdString(name)].toString().toStdString() == value;
            if (same)
                buckets.emplace_back(have[QStringLiteral("le")].toString().toStdString(), one[2].toDouble());
        }
        return buckets;
    }
};

inline Scrape ParseMetrics(const std::string &text)
{
    Scrape scrape;
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(PrometheusReader)});
    if (!python.waitForStarted(10000)) {
        scrape.Problem = "python3 does not start";
        return scrape;
    }
    python.write(text.data(), qint64(text.size()));
    python.closeWriteChannel();
    if (!python.waitForFinished(30000) || python.exitCode() != 0) {
        scrape.Problem = "the parser refused the page: " + python.readAllStandardError().toStdString();
        return scrape;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(python.readAllStandardOutput(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        scrape.Problem = "the parser's report cannot be read";
    scrape.Families = document.object();
    return scrape;
}

inline Scrape ScrapeMetrics(int port)
{
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(10, 0);
    const httplib::Result result = client.Get("/metrics");
    if (!result || result->status != 200) {
        Scrape failed;
        failed.Problem = "no metrics page";
        return failed;
    }
    return ParseMetrics(result->body);
}

} // namespace vexil::test

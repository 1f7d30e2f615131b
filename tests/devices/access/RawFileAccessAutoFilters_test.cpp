/*
 * Checks the filter list that the automatic filter builder makes from the scan events of a
 * generated raw file. CompoundFile describes four events, each used by two scans. For each case a
 * new builder is made over the written file, the groups of filters are added, and TextsOf turns
 * the entries into strings that must match the expected list in content and order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/reader/AutoFilterPlus.h"
#include "devices/loading/RawFileAccess.h"
#include "tests/support/MsRawFileFixture.h"
#include "tests/support/TempFile.h"

namespace VelmorPexton::Testing {
namespace {

using namespace Corvane::Mirevo;
using Corvane::Data::Business::AutoFilterPlus;
using Readers::RawFileAccess;
using Texts = std::vector<std::string>;

// Bytes 4 and 5 are set here and zero in NegativeScan; the expected texts differ accordingly, "+
// p" against "- c".
StoredScanEventBuilder FullScan(const std::string& name) {
  auto e = StoredScanEventBuilder::AnyStates();
  e.Byte(4, 1).Byte(5, 1).Byte(7, 0).Byte(6, 1).Byte(40, 4).MassRange(100, 1000).Calibrator(1.5).Name(name);
  return e;
}

StoredScanEventBuilder Ms2Scan(double precursor, const std::string& name) {
  auto e = StoredScanEventBuilder::AnyStates();
  e.Byte(4, 1).Byte(5, 1).Byte(7, 0).Byte(6, 2).Byte(40, 4).Reaction(precursor, 2.0, 35.0, 1).MassRange(150, 520);
  e.Name(name);
  return e;
}

// Sets no name, so its filter is expected without a compound in front.
StoredScanEventBuilder NegativeScan() {
  auto e = StoredScanEventBuilder::AnyStates();
  e.Byte(4, 0).Byte(5, 0).Byte(7, 0).Byte(6, 1).Byte(40, 4).MassRange(200, 800);
  return e;
}

// One segment: a "Caffeine" full scan, a "Caffeine" MS2 of 500.25, an "Atenolol" MS2 of
// 400.10 and an unnamed negative full scan, scanned in turn twice.
MsRawFileFixture CompoundFile() {
  MsRawFileFixture f = MsRawFileFixture::ThreeScans();
  // Gives the two decimals in the expected texts, such as 400.10 and 100.00.
  f.filterMassPrecision = 2;
  f.segments = {{FullScan("Caffeine"), Ms2Scan(500.25, "Caffeine"), Ms2Scan(400.10, "Atenolol"), NegativeScan()}};
  // A copy and not a reference, because the list it comes from is cleared on the next line.
  const MsScanFixture model = f.scans.front();
  f.scans.clear();
  for (std::int32_t i = 0; i < 8; ++i) {
    MsScanFixture scan = model;
    // Runs 0, 1, 2, 3, 0, 1, 2, 3, so each event has two scans and its filter must still be listed
    // once.
    scan.scanTypeIndex = i % 4;
    scan.startTime = 0.1 * static_cast<double>(i + 1);
    f.scans.push_back(scan);
  }
  return f;
}

// An entry with only a name is shown in brackets, which keeps it apart from a filter text. The
// others use the form with the name, or the plain filter if that form is empty.
Texts TextsOf(const Corvane::Data::Interfaces::IEnhancedAutoFilter& builder) {
  Texts texts;
  for (const auto& entry : builder.FilterList()) {
    texts.push_back(entry->NameOnly() ? "[" + entry->Name() + "]"
                    : entry->FilterWithName().empty() ? entry->Filter()
                                                      : entry->FilterWithName());
  }
  return texts;
}

// "[Caffeine]" is expected only where two Caffeine filters are listed. With "ms2" just one is left
// and the entry goes, as it does for Atenolol's single filter.
TEST(RawFileAccessAutoFiltersTest, AutoFilterListOfAGeneratedFile) {
  const TempFile file(CompoundFile().Build());
  const std::string full = "FTMS + p Full ms [100.00-1000.00]";
  const std::string ms2Caffeine = "FTMS + p Full ms2 500.25@cid35.00 [150.00-520.00]";
  const std::string ms2Atenolol = "FTMS + p Full ms2 400.10@cid35.00 [150.00-520.00]";
  const std::string negative = "FTMS - c Full ms [200.00-800.00]";
  struct Case {
    const char* mustContain;
    Texts expected;
  } const cases[] = {
      {"", {"", "MS", "MS2", "MSn", "CID", "[Caffeine]", "Atenolol: " + ms2Atenolol, "Caffeine: " + full,
            "Caffeine: " + ms2Caffeine, negative}},
      {"ms2", {"", "MS", "MS2", "MSn", "CID", "Atenolol: " + ms2Atenolol, "Caffeine: " + ms2Caffeine}},
      {"- c", {"", "MS", "MS2", "MSn", "CID", negative}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mustContain);
    // The builder selects the MS device itself.
    auto builder = AutoFilterPlus::EnhancedAutoFilter(RawFileAccess::Create(file.Path()));
    // The three groups added first appear in every expected list, so the text to contain narrows
    // only the unique filters.
    builder->AddEmptyFilter();
    builder->AddMsOrderFilters();
    builder->AddActivationTypeFilters();
    builder->AddUniqueFilters(c.mustContain);
    EXPECT_EQ(TextsOf(*builder), c.expected);
    for (const auto& entry : builder->FilterList()) {
      // Every entry but the compound's own parses, and the labels "MS".."CID" parse too.
      if (!entry->NameOnly()) {
        EXPECT_NE(entry->ScanFilter(), nullptr) << entry->Filter();
      }
    }
  }
}

}  // namespace
}  // namespace VelmorPexton::Testing

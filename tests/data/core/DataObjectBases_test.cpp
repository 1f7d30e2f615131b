/*
 * Exercises the base classes of the data records: comparison, change notification, argument checks
 * and exceptions. Small local records name their members in PerformEquals, which decides what
 * Equals and DeepEquals see. Tracked records also send their setters through SetProperty, which
 * compares the new value with the old, stores it and notifies listeners when it differs. A parent
 * listens to its nested tracked record, so replacing the child, or copying or destroying the
 * parent, has to adjust those subscriptions too. The remaining tests fix which failures are passed
 * on to the caller and what the exceptions carry.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "data/core/BusinessExceptions.h"
#include "data/core/CorvaneDataObject.h"
#include "data/core/Requires.h"
#include "data/core/SharedArray.h"
#include "data/core/TrackedDataObject.h"

namespace VelmorPexton::Corvane::Data {
namespace {

// A nested record, compared by identity or (deep) by its own fields.
class Peak final : public CorvaneDataObject {
 public:
  explicit Peak(double apex) : apex_(apex) {}
  void SetApex(double value) { apex_ = value; }

 protected:
  bool PerformEquals(const ICorvaneDataObject* other, bool deep) const override {
    // The member pointer may name a private field because access is checked here, inside the
    // class, where the pointer is formed.
    return CompareMembers(*this, other, deep, Member(&Peak::apex_));
  }

 private:
  double apex_;
};

// A record with one member of each kind the comparison distinguishes.
class Component : public CorvaneDataObject {
 public:
  int count = 3;
  double height = 1.5;
  std::string name = "caffeine";
  // Compared by pointer even in a deep comparison: another array with the same masses counts as
  // different.
  SharedArray<double> masses = MakeSharedArray<double>({195.08, 196.09});
  // Compared by contents, since each record owns its vector; a copy with the same weights is
  // equal.
  std::vector<double> weights{1.0, 2.0};
  std::optional<int> level;
  // Equals asks whether both records hold the same Peak object, DeepEquals whether the two peaks
  // have equal fields.
  std::shared_ptr<Peak> peak = std::make_shared<Peak>(2.5);
  int lookups = 0;  // a cache: not part of the record's value

 protected:
  // Being protected, this member can be named as &Component::protectedShared here, whereas a
  // derived class would have to form the pointer through its own name.
  int protectedShared = 7;
  bool PerformEquals(const ICorvaneDataObject* other, bool deep) const override {
    // A field counts in the comparison only if it is listed here, so a new one has to be added by
    // hand. The attribute set to true on lookups makes the comparison skip it, which is why 0
    // against 99 still counts as equal.
    return CompareMembers(*this, other, deep, Member(&Component::count), Member(&Component::height),
                          Member(&Component::name), Member(&Component::masses), Member(&Component::weights),
                          Member(&Component::level), Member(&Component::peak),
                          Member(&Component::lookups, CoreDataElementAttribute{true}),
                          Member(&Component::protectedShared));
  }
};

// A derived record chains to its base and adds its own member.
class InternalStandard final : public Component {
 public:
  double amount = 10.0;

 protected:
  bool PerformEquals(const ICorvaneDataObject* other, bool deep) const override {
    // The base compares its own members first, and a mismatch there ends the test before amount is
    // looked at. The second call needs an InternalStandard on the other side, so a plain Component
    // fails even when all base members agree.
    return Component::PerformEquals(other, deep) &&
           CompareMembers(*this, other, deep, Member(&InternalStandard::amount));
  }
};

// With no members listed, the result rests on the type of the other object alone.
class Unrelated final : public CorvaneDataObject {
 protected:
  bool PerformEquals(const ICorvaneDataObject* other, bool deep) const override {
    return CompareMembers(*this, other, deep);
  }
};

// One row of the comparison table: apply changes a copy of a Component, and the two flags are the
// expected answers of Equals and DeepEquals.
struct EqualityCase {
  const char* change;
  std::function<void(Component&)> apply;
  bool equal;
  bool deepEqual;
};

TEST(CorvaneDataObjectTest, ComparesListedMembersByTheirKind) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Just one row separates the two modes: a new Peak(2.5) is another object but has an equal apex,
  // so Equals fails and DeepEquals holds. The copied array is unequal in both, because its pointer
  // is what counts.
  const std::vector<EqualityCase> cases = {
      {"nothing", [](Component&) {}, true, true},
      {"integer", [](Component& c) { c.count = 4; }, false, false},
      {"number", [](Component& c) { c.height = 1.25; }, false, false},
      {"number to NaN", [nan](Component& c) { c.height = nan; }, false, false},
      {"text", [](Component& c) { c.name = "Caffeine"; }, false, false},
      {"array with equal contents", [](Component& c) { c.masses = CopySharedArray(c.masses); }, false, false},
      {"owned values", [](Component& c) { c.weights.push_back(3.0); }, false, false},
      {"optional given", [](Component& c) { c.level = 0; }, false, false},
      {"equal nested object", [](Component& c) { c.peak = std::make_shared<Peak>(2.5); }, false, true},
      {"different nested object", [](Component& c) { c.peak = std::make_shared<Peak>(2.6); }, false, false},
      {"nested object missing", [](Component& c) { c.peak = nullptr; }, false, false},
      {"ignored member", [](Component& c) { c.lookups = 99; }, true, true},
  };
  for (const auto& test : cases) {
    Component original;
    Component changed = original;  // shares the array and the nested object
    test.apply(changed);
    EXPECT_EQ(original.Equals(&changed), test.equal) << test.change;
    // Asked both ways round, as a comparison between two records of one class should not depend on
    // which of them is asked.
    EXPECT_EQ(changed.Equals(&original), test.equal) << test.change;
    EXPECT_EQ(original.DeepEquals(&changed), test.deepEqual) << test.change;
  }
}

TEST(CorvaneDataObjectTest, NaNEqualsNaNAndMissingValuesMatch) {
  Component a;
  // By the ordinary rule NaN differs from itself, so an untouched copy would seem changed. The
  // comparison treats two NaNs as equal, and two null pointers as well, which in deep mode must
  // not be dereferenced.
  a.height = std::numeric_limits<double>::quiet_NaN();
  a.peak = nullptr;
  a.masses = nullptr;
  Component b = a;
  EXPECT_TRUE(a.Equals(&b));
  EXPECT_TRUE(a.DeepEquals(&b));
}

TEST(CorvaneDataObjectTest, OtherObjectMustBeOfTheSameClassOrDerived) {
  Component component;
  InternalStandard standard;
  Unrelated unrelated;
  EXPECT_FALSE(component.Equals(nullptr));
  EXPECT_FALSE(component.DeepEquals(nullptr));
  EXPECT_FALSE(component.Equals(&unrelated));
  EXPECT_FALSE(unrelated.Equals(&component));
  // A new record makes its own Peak and mass array, which would already be unequal by pointer.
  // Sharing the component's leaves the class as the sole difference.
  standard.peak = component.peak;
  standard.masses = component.masses;
  // A derived object answers for the base's members; the base does not answer for the derived.
  EXPECT_TRUE(component.Equals(&standard));
  EXPECT_FALSE(standard.Equals(&component));

  InternalStandard other = standard;
  EXPECT_TRUE(standard.Equals(&other));
  // The base members still agree, so the false result can come only from amount, 10 against 11.
  other.amount = 11.0;
  EXPECT_FALSE(standard.Equals(&other));
}

TEST(CorvaneDataObjectTest, HashIsTheObjectIdentity) {
  Component a;
  Component b = a;
  EXPECT_TRUE(a.Equals(&b));
  EXPECT_EQ(a.GetHashCode(), a.GetHashCode());
  // Records that are equal can have different hash codes, so the hash cannot serve a lookup that
  // relies on Equals.
  EXPECT_NE(a.GetHashCode(), b.GetHashCode());
}

// A tracked record with one property of each SetProperty form.
class Settings : public TrackedDataObject {
 public:
  // The setters pass on SetProperty's answer, which is true when the value differed and was
  // stored.
  bool SetWidth(double value) { return SetProperty(width_, value, "Width"); }
  bool SetPoints(int value) { return SetProperty(points_, value, "Points"); }
  bool SetName(std::string value) { return SetProperty(name_, std::move(value), "Name"); }
  bool SetChild(std::shared_ptr<Settings> value) { return SetProperty(child_, std::move(value), "Child"); }
  bool SetTimes(SharedArray<double> value) { return SetProperty(times_, std::move(value), "Times"); }
  // The record is held through its interface instead of its own class, so SetProperty has to find
  // out by itself that two such records are equal.
  bool SetAny(std::shared_ptr<ICorvaneDataObject> value) { return SetProperty(any_, std::move(value), "Any"); }
  bool Listened() const { return HasPropertyChange(); }

 protected:
  bool PerformEquals(const ICorvaneDataObject* other, bool deep) const override {
    return CompareMembers(*this, other, deep, Member(&Settings::width_), Member(&Settings::points_),
                          Member(&Settings::name_), Member(&Settings::child_), Member(&Settings::times_));
  }

 private:
  double width_ = 0.0;
  int points_ = 0;
  std::string name_;
  std::shared_ptr<Settings> child_;
  SharedArray<double> times_;
  std::shared_ptr<ICorvaneDataObject> any_;
};

struct Recorder {
  std::vector<std::pair<const ICorvaneDataObject*, std::string>> seen;
  TrackedDataObject::PropertyChangedHandler Handler() {
    // The handler keeps a pointer to this recorder, so the recorder must stay where it is for as
    // long as the handler can be called. The name arrives as a view and is copied into a string,
    // so the stored entry does not depend on the sender's text.
    return [this](const ICorvaneDataObject* sender, std::string_view name) { seen.emplace_back(sender, name); };
  }
};

TEST(TrackedDataObjectTest, SetPropertyNotifiesOnceOnlyWhenTheValueChanges) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  Settings settings;
  Recorder recorder;
  EXPECT_FALSE(settings.Listened());
  settings.SubscribePropertyChanged(recorder.Handler());
  EXPECT_TRUE(settings.Listened());

  struct Step {
    const char* what;
    std::function<bool(Settings&)> set;
    bool changed;
  };
  // Made once, outside the steps, so that two of them can pass the same array pointer.
  const auto times = MakeSharedArray<double>({1.0});
  // The steps run in order on one object, and each expectation relies on the value the previous
  // step left: width goes from 0 to 2, meets 2 again, then NaN, then NaN again. An equal array in
  // new storage counts as a change, while a new child with equal fields does not.
  const std::vector<Step> steps = {
      {"width changed", [](Settings& s) { return s.SetWidth(2.0); }, true},
      {"width equal", [](Settings& s) { return s.SetWidth(2.0); }, false},
      {"width NaN", [nan](Settings& s) { return s.SetWidth(nan); }, true},
      {"width NaN again", [nan](Settings& s) { return s.SetWidth(nan); }, false},
      {"points changed", [](Settings& s) { return s.SetPoints(5); }, true},
      {"points equal", [](Settings& s) { return s.SetPoints(5); }, false},
      {"name changed", [](Settings& s) { return s.SetName("fast"); }, true},
      {"name equal", [](Settings& s) { return s.SetName("fast"); }, false},
      {"array stored", [times](Settings& s) { return s.SetTimes(times); }, true},
      {"same array", [times](Settings& s) { return s.SetTimes(times); }, false},
      {"array with equal contents", [](Settings& s) { return s.SetTimes(MakeSharedArray<double>({1.0})); }, true},
      {"child stored", [](Settings& s) { return s.SetChild(std::make_shared<Settings>()); }, true},
      {"equal child", [](Settings& s) { return s.SetChild(std::make_shared<Settings>()); }, false},
      {"child removed", [](Settings& s) { return s.SetChild(nullptr); }, true},
      {"no child again", [](Settings& s) { return s.SetChild(nullptr); }, false},
      {"record through its interface", [](Settings& s) { return s.SetAny(std::make_shared<Settings>()); }, true},
      {"equal record through its interface", [](Settings& s) { return s.SetAny(std::make_shared<Settings>()); }, false},
  };
  for (const auto& step : steps) {
    // The recorder keeps all earlier entries, so the growth during this step is measured, not the
    // total.
    const auto before = recorder.seen.size();
    EXPECT_EQ(step.set(settings), step.changed) << step.what;
    EXPECT_EQ(recorder.seen.size() - before, step.changed ? 1u : 0u) << step.what;
  }
  ASSERT_FALSE(recorder.seen.empty());
  // The oldest entry comes from the first step and names the changed object itself as sender.
  EXPECT_EQ(recorder.seen.front().first, &settings);
  EXPECT_EQ(recorder.seen.front().second, "Width");
}

TEST(TrackedDataObjectTest, ForwardsNestedChangesUntilTheNestedObjectIsReplaced) {
  Settings parent;
  Recorder recorder;
  parent.SubscribePropertyChanged(recorder.Handler());
  auto child = std::make_shared<Settings>();
  // Makes the child differ from a default Settings. Otherwise the replacement further down would
  // compare equal, SetChild would change nothing and the old child would stay attached.
  child->SetPoints(1);
  parent.SetChild(child);
  // Storing the child has itself raised a "Child" notification, which would spoil the count below.
  recorder.seen.clear();

  child->SetWidth(3.0);
  ASSERT_EQ(recorder.seen.size(), 1u);
  // A forwarded change keeps its origin: the sender is the child, not the parent, and the name is
  // that of the child's property.
  EXPECT_EQ(recorder.seen[0].first, child.get());
  EXPECT_EQ(recorder.seen[0].second, "Width");

  parent.SetChild(std::make_shared<Settings>());
  recorder.seen.clear();
  // The replaced child is still alive through the local pointer, so its change would be seen if
  // the parent were still listening.
  child->SetWidth(4.0);
  EXPECT_TRUE(recorder.seen.empty());
}

TEST(TrackedDataObjectTest, CopiesForwardNestedChangesButKeepNoListeners) {
  auto child = std::make_shared<Settings>();
  Recorder original;
  {
    // The inner scope destroys both parents while the child lives on outside it.
    Settings parent;
    parent.SubscribePropertyChanged(original.Handler());
    parent.SetChild(child);
    // The copy shares the child and listens to it on its own account, but it does not take over
    // the handlers attached to the parent.
    Settings copy = parent;
    EXPECT_FALSE(copy.Listened());
    Recorder copied;
    copy.SubscribePropertyChanged(copied.Handler());
    original.seen.clear();
    child->SetPoints(9);
    // One change of the shared child reaches each recorder once, the first through parent and the
    // second through copy.
    EXPECT_EQ(original.seen.size(), 1u);
    EXPECT_EQ(copied.seen.size(), 1u);
  }
  // Both parents are gone: the child must not call into them.
  child->SetPoints(10);
  EXPECT_FALSE(child->Listened());
}

TEST(TrackedDataObjectTest, UnsubscribeStopsNotificationsAndIsSafeUnderConcurrency) {
  Settings settings;
  Recorder recorder;
  const auto id = settings.SubscribePropertyChanged(recorder.Handler());
  // A null handler is not registered and gives the id 0.
  EXPECT_EQ(settings.SubscribePropertyChanged(nullptr), 0u);
  EXPECT_TRUE(settings.UnsubscribePropertyChanged(id));
  // An id works once; a second removal finds nothing and says so.
  EXPECT_FALSE(settings.UnsubscribePropertyChanged(id));
  settings.SetPoints(2);
  EXPECT_TRUE(recorder.seen.empty());

  std::atomic<int> calls{0};
  std::vector<std::thread> threads;
  // Four threads add and remove handlers, 200 rounds each, while the main thread raises
  // notifications, so the handler list changes during delivery.
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&settings, &calls] {
      for (int i = 0; i < 200; ++i) {
        const auto token = settings.SubscribePropertyChanged(
            [&calls](const ICorvaneDataObject*, std::string_view) { calls.fetch_add(1); });
        settings.UnsubscribePropertyChanged(token);
      }
    });
  }
  // The values 100 to 299 differ from one another and from the 2 set before, so each call really
  // notifies. The number of calls is left unchecked, since it depends on how the threads
  // interleave.
  for (int i = 0; i < 200; ++i) settings.SetPoints(100 + i);
  for (auto& thread : threads) thread.join();
  // After the joins each thread has handed back its ids, so a remaining listener would mean that a
  // removal was lost.
  EXPECT_FALSE(settings.Listened());
}

TEST(RequiresTest, NotNullAndNotNullOrEmpty) {
  const std::shared_ptr<int> missing;
  const std::vector<int> empty;
  const std::vector<int> full{1};
  const std::optional<std::vector<int>> none;

  EXPECT_NO_THROW(Requires::NotNull(std::make_shared<int>(1), "value"));
  EXPECT_NO_THROW(Requires::NotNull(0, "value"));  // a plain value is never missing
  EXPECT_NO_THROW(Requires::NotNullOrEmpty(full, "items"));
  EXPECT_NO_THROW(Requires::NotNullOrEmpty(&full, "items"));

  // Checks type, parameter name and message together, for absent values in the form of a shared
  // pointer, a plain pointer and an empty optional.
  auto expectNull = [](const std::function<void()>& check) {
    try {
      check();
      ADD_FAILURE() << "no exception";
    } catch (const ArgumentNullException& e) {
      EXPECT_EQ(e.ParamName(), "items");
      EXPECT_STREQ(e.what(), "Value cannot be null.");
    }
  };
  expectNull([&] { Requires::NotNull(missing, "items"); });
  expectNull([&] { Requires::NotNull(static_cast<const int*>(nullptr), "items"); });
  expectNull([&] { Requires::NotNullOrEmpty(none, "items"); });
  expectNull([&] { Requires::NotNullOrEmpty(static_cast<const std::vector<int>*>(nullptr), "items"); });

  // The same empty sequence by value, by pointer and by shared pointer, then an empty string. Each
  // is present, so the failure must be the one for empty arguments.
  for (const auto& check : std::vector<std::function<void()>>{
           [&] { Requires::NotNullOrEmpty(empty, "items"); },
           [&] { Requires::NotNullOrEmpty(&empty, "items"); },
           [&] { Requires::NotNullOrEmpty(std::make_shared<std::vector<int>>(), "items"); },
           [&] { Requires::NotNullOrEmpty(std::string(), "items"); }}) {
    try {
      check();
      ADD_FAILURE() << "no exception";
    } catch (const ArgumentNullException&) {
      // This handler stands before the one for ArgumentException, so a failure meant for absent
      // values is caught here even if it also fits the later handler.
      ADD_FAILURE() << "an empty sequence is not a missing one";
    } catch (const ArgumentException& e) {
      EXPECT_STREQ(e.what(), "Argument cannot be empty.");
      EXPECT_EQ(e.ParamName(), "items");
    }
  }
}

// The guards that turn a damaged file into an empty result keep only the file's failures: a
// refused allocation, thread or mapping goes on to the caller.
TEST(ResourceFailureTest, GoesOnWhileTheFilesFailuresStop) {
  // Holding the failures as exception pointers lets one loop rethrow objects of unrelated types.
  struct Case {
    const char* what;
    std::exception_ptr failure;
    bool goesOn;
  } const cases[] = {
      {"a refused allocation", std::make_exception_ptr(std::bad_alloc()), true},
      {"a refused thread or mapping",
       std::make_exception_ptr(std::system_error(std::make_error_code(std::errc::not_enough_memory))), true},
      {"a file's failure", std::make_exception_ptr(FormatException("bad record")), false},
      {"a standard failure", std::make_exception_ptr(std::out_of_range("index")), false},
  };
  for (const Case& c : cases) {
    bool wentOn = false;
    try {
      try {
        std::rethrow_exception(c.failure);
      } catch (...) {
        // Takes no argument and works on the exception being handled, so it has to be called
        // inside a catch block. For std::bad_alloc it throws again and the outer handler sets
        // wentOn; for std::out_of_range it returns, the inner handler ends and wentOn stays false.
        RethrowResourceFailure();
      }
    } catch (...) {
      wentOn = std::current_exception() != nullptr;
    }
    EXPECT_EQ(wentOn, c.goesOn) << c.what;
  }
}

TEST(BusinessExceptionsTest, CarryTheRaisersMessageAndInnerError) {
  using namespace Business;
  const auto inner = std::make_exception_ptr(InvalidOperationException("inner"));
  // Receives one exception type built in three ways. The base references point to temporaries,
  // which live until the whole call has finished.
  auto check = [&](const Exception& plain, const Exception& withMessage, const Exception& withInner,
                   const char* typeName) {
    EXPECT_STREQ(plain.TypeName(), typeName);
    EXPECT_EQ(std::string(plain.what()), std::string("Exception of type '") + typeName + "' was thrown.");
    EXPECT_STREQ(withMessage.what(), "message");
    EXPECT_STREQ(withInner.what(), "message");
    // Exception pointers are equal when they refer to the same exception object, so this shows
    // that the inner error was handed on and not replaced.
    EXPECT_EQ(withInner.InnerException(), inner);
    EXPECT_EQ(withMessage.InnerException(), nullptr);
  };
  check(InvalidFilterFormatException(), InvalidFilterFormatException("message"),
        InvalidFilterFormatException("message", inner),
        "VelmorPexton.Corvane.Data.Business.InvalidFilterFormatException");
  check(NewerFileFormatException(), NewerFileFormatException("message"), NewerFileFormatException("message", inner),
        "VelmorPexton.Corvane.Data.Business.NewerFileFormatException");
  check(NoSelectedDeviceException(), NoSelectedDeviceException("message"), NoSelectedDeviceException("message", inner),
        "VelmorPexton.Corvane.Data.Business.NoSelectedDeviceException");
  check(NoSelectedMsDeviceException(), NoSelectedMsDeviceException("message"),
        NoSelectedMsDeviceException("message", inner),
        "VelmorPexton.Corvane.Data.Business.NoSelectedMsDeviceException");
  check(RequiresChromatographicDeviceException(), RequiresChromatographicDeviceException("message"),
        RequiresChromatographicDeviceException("message", inner),
        "VelmorPexton.Corvane.Data.Business.RequiresChromatographicDeviceException");
  // Code that knows just the common base can still catch these exceptions.
  EXPECT_THROW(throw NoSelectedDeviceException("No instrument selected."), Exception);
}

}  // namespace
}  // namespace VelmorPexton::Corvane::Data

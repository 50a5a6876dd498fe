/*
 * Tests the value tree itself: equality, typed access, dotted paths, merging, ownership, memory
 * use and the handling of odd text. Containers own what they hold, and a value leaves them alive
 * only when the caller passes a pointer to receive it; Counted makes each deletion visible as a
 * number. The memory tests take the bytes in use on all process heaps before and after a step, so
 * anything else that allocates in between would be counted too. Trees mostly come from the JSON
 * reader, because values that were read may share storage in ways that values built by hand do
 * not.
 */
#include "qxutil/json/values.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstddef>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "support/log_capture.h"
#include "trees.h"

namespace {

using namespace std::string_literals;
using qx::DictionaryValue;
using qx::ListValue;
using qx::Value;
using qxtest::NewBinary;
using qxtest::OwnedValue;
using qxtest::Text;
using qxtest::Tree;

// The integer 7, counted in `alive` for as long as it exists.
class Counted : public qx::FundamentalValue {
 public:
  // Binds the reference to the caller's counter and raises it in the same step. The counter has to
  // outlive the value.
  explicit Counted(int& alive) : FundamentalValue(7), alive_(++alive) {}
  ~Counted() override { --alive_; }

 private:
  int& alive_;
};

// One value of each kind, and pairs that differ as little as they can.
std::unique_ptr<ListValue> DistinctValues() {
  // No two elements may be equal, since the equality test expects a match on the diagonal alone.
  // Close pairs are the integer 1 and the double 1.0, "1" with and without a trailing NUL, and the
  // key "a.b" beside a nested a and b.
  auto values = Tree<ListValue>(R"([null, true, false, 0, 1, 1.0, 1.5, "", "1", "1\u0000",
      [], [1], [1, 2], [2, 1], {}, {"a": 1}, {"b": 1}, {"a": 1.0}, {"a": 1, "b": 1},
      {"a.b": 1}, {"a": {"b": 1}}])");
  // Binary values that repeat the bytes of strings above, so that equality must look at the type
  // as well.
  for (const char* bytes : {"", "1", "2", "12"}) values->Append(NewBinary(bytes));
  return values;
}

// The bytes that the process's heaps have handed out and not taken back, whoever asked for them.
size_t HeapBytesInUse() {
  // The first call only asks how many heaps there are, and the second fills in the handles. This
  // vector is itself counted, but equally in each call, so it cancels out in a difference while
  // the number of heaps stays the same.
  std::vector<HANDLE> heaps(::GetProcessHeaps(0, nullptr));
  heaps.resize(::GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data()));
  size_t total = 0;
  for (const HANDLE heap : heaps) {
    // Keeps other threads from changing the heap during the walk.
    EXPECT_TRUE(::HeapLock(heap));
    // A zeroed entry tells HeapWalk to start at the heap's first block; each call then goes on
    // from the entry it left.
    PROCESS_HEAP_ENTRY entry = {};
    while (::HeapWalk(heap, &entry)) {
      if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) total += entry.cbData;
    }
    // HeapWalk returns false at the end and on failure alike. This error code is what shows that
    // the whole heap was counted.
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_ITEMS));
    ::HeapUnlock(heap);
  }
  return total;
}

TEST(Value, EqualsOnlyItsOwnCopy) {
  const auto values = DistinctValues();
  const std::unique_ptr<ListValue> copies(values->DeepCopy());
  for (size_t i = 0; i < values->GetSize(); ++i) {
    for (size_t j = 0; j < values->GetSize(); ++j) {
      EXPECT_EQ(Value::Equals(values->begin()[i], copies->begin()[j]), i == j) << i << ", " << j;
    }
    // Equal but not the same object, so the copy is a deep one.
    EXPECT_NE(values->begin()[i], copies->begin()[i]);
  }
  // Two nulls are equal, and a null differs from any value; the static form can be asked without
  // checking first.
  EXPECT_TRUE(Value::Equals(nullptr, nullptr));
  EXPECT_FALSE(Value::Equals(values.get(), nullptr));
  EXPECT_FALSE(Value::Equals(nullptr, values.get()));
}

TEST(Value, GettersMatchTheTypeExceptThatAnIntegerIsADoubleToo) {
  const auto values = DistinctValues();
  for (size_t i = 0; i < values->GetSize(); ++i) {
    SCOPED_TRACE(i);
    const Value::Type type = values->begin()[i]->GetType();
    std::string text = "kept";
    qx::BinaryValue* binary = nullptr;
    const ListValue* list = nullptr;
    DictionaryValue* dictionary = nullptr;
    // A null output pointer asks about the type alone.
    EXPECT_EQ(values->GetBoolean(i, nullptr), type == Value::TYPE_BOOLEAN);
    EXPECT_EQ(values->GetInteger(i, nullptr), type == Value::TYPE_INTEGER);
    EXPECT_EQ(values->GetDouble(i, nullptr),
              type == Value::TYPE_DOUBLE || type == Value::TYPE_INTEGER);
    EXPECT_EQ(values->GetString(i, &text), type == Value::TYPE_STRING);
    // The output must stay as it was when the type does not match. None of the strings in the list
    // is "kept", so a change proves a write.
    EXPECT_EQ(text != "kept", type == Value::TYPE_STRING);
    EXPECT_EQ(values->GetBinary(i, &binary), type == Value::TYPE_BINARY);
    EXPECT_EQ(values->GetList(i, &list), type == Value::TYPE_LIST);
    EXPECT_EQ(values->GetDictionary(i, &dictionary), type == Value::TYPE_DICTIONARY);
    // Relies on the enum's order, in which binary, list and dictionary come after every simple
    // type. A new simple type placed behind them would break this line.
    EXPECT_EQ(binary || list || dictionary, type >= Value::TYPE_BINARY);
  }
  EXPECT_FALSE(values->Get(values->GetSize(), nullptr));
}

TEST(Value, NonFiniteDoubleBecomesZero) {
  using Limits = std::numeric_limits<double>;
  qxtest::LogCapture log;
  for (const double number : {Limits::quiet_NaN(), Limits::infinity(), -Limits::infinity()}) {
    EXPECT_EQ(Text(qx::FundamentalValue(number)), "0.0");
    // Checked inside the loop, so each of the three numbers must make its own report.
    EXPECT_EQ(log.TakeMessages(),
              "Check failed: false. Non-finite (i.e. NaN or positive/negative infinity) values "
              "cannot be represented in JSON");
  }
}

TEST(Value, BinaryTakesOverOrCopiesItsBuffer) {
  // Allocated with new[] because the first value takes the buffer over and becomes responsible for
  // freeing it; the test must not delete it.
  char* const buffer = new char[3]{'a', '\0', 'b'};
  const std::unique_ptr<qx::BinaryValue> owner(qx::BinaryValue::Create(buffer, 3));
  const std::unique_ptr<qx::BinaryValue> copy(qx::BinaryValue::CreateWithCopiedBuffer(buffer, 3));
  // Changed after the copy was made, so the copy must still show the old first byte.
  buffer[0] = 'z';
  EXPECT_EQ(owner->GetBuffer(), buffer);
  EXPECT_EQ(std::string(copy->GetBuffer(), copy->GetSize()), "a\0b"s);
  // Null gives no value at all, whatever size is passed.
  EXPECT_EQ(qx::BinaryValue::Create(nullptr, 3), nullptr);
  EXPECT_EQ(qx::BinaryValue::CreateWithCopiedBuffer(nullptr, 0), nullptr);
}

TEST(Dictionary, DottedSetBuildsThePathThatGetAndRemoveFollow) {
  // A value in the way of the path is replaced: with {"a":[2]}, setting a.b drops the list, and
  // removing a.b leaves an empty dictionary, not the old list. Empty parts are keys too, so ".a.."
  // goes through "", "a" and "" to a last "".
  const struct {
    const char *before, *path, *after_set, *after_remove;
  } kCases[] = {
      {"{}", "a.b.c", R"({"a":{"b":{"c":1}}})", R"({"a":{"b":{}}})"},
      {R"({"a":{"x":2}})", "a.b", R"({"a":{"b":1,"x":2}})", R"({"a":{"x":2}})"},
      {R"({"a":[2]})", "a.b", R"({"a":{"b":1}})", R"({"a":{}})"},
      {R"({"a.b":2})", "a.b", R"({"a":{"b":1},"a.b":2})", R"({"a":{},"a.b":2})"},
      {"{}", "", R"({"":1})", "{}"},
      {"{}", ".a..", R"({"":{"a":{"":{"":1}}}})", R"({"":{"a":{"":{}}}})"},
  };
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.before + " "s + row.path);
    const auto dictionary = Tree<DictionaryValue>(row.before);
    int number = 0;
    EXPECT_FALSE(dictionary->GetInteger(row.path, &number));
    // A failed lookup or removal must not create the dictionaries along the path.
    EXPECT_FALSE(dictionary->Remove(row.path, nullptr));
    EXPECT_EQ(Text(*dictionary), row.before);

    dictionary->SetInteger(row.path, 1);
    EXPECT_EQ(Text(*dictionary), row.after_set);
    EXPECT_TRUE(dictionary->GetInteger(row.path, &number));
    EXPECT_EQ(number, 1);
    EXPECT_TRUE(dictionary->Remove(row.path, nullptr));
    EXPECT_EQ(Text(*dictionary), row.after_remove);
  }
}

TEST(Dictionary, TypedAccessorsTellAPathFromAKey) {
  DictionaryValue root;
  root.SetBoolean("p.b", true);
  root.SetDouble("p.d", 0.5);
  root.SetString("p.n", "中");
  root.SetString("p.w", L"文");
  // The dictionary takes the new list over, here and in the calls below that pass a raw pointer.
  root.Set("p.l", new ListValue);
  root.SetBooleanWithoutPathExpansion("k.b", false);
  root.SetIntegerWithoutPathExpansion("k.i", 7);
  root.SetDoubleWithoutPathExpansion("k.d", 1.5);
  root.SetStringWithoutPathExpansion("k.n", "n");
  root.SetStringWithoutPathExpansion("k.w", L"w");
  root.SetWithoutPathExpansion("k.l", new ListValue);
  root.SetWithoutPathExpansion("k.o", new DictionaryValue);
  // Both sides go through the writer, so the order and spacing of the literal do not matter.
  EXPECT_EQ(Text(root), Text(*Tree(R"({"p": {"b": true, "d": 0.5, "n": "中", "w": "文", "l": []},
      "k.b": false, "k.i": 7, "k.d": 1.5, "k.n": "n", "k.w": "w", "k.l": [], "k.o": {}})")));

  std::string narrow;
  std::wstring wide;
  double number = 0;
  ListValue* list;
  DictionaryValue* dictionary;
  EXPECT_TRUE(root.GetString("p.w", &narrow) && narrow == "文");
  EXPECT_TRUE(root.GetString("p.n", &wide) && wide == L"中");
  EXPECT_TRUE(root.GetStringWithoutPathExpansion("k.w", &narrow) && narrow == "w");
  EXPECT_TRUE(root.GetStringWithoutPathExpansion("k.n", &wide) && wide == L"n");
  // The entry holds the integer 7; a double getter accepts it.
  EXPECT_TRUE(root.GetDoubleWithoutPathExpansion("k.i", &number) && number == 7.0);
  EXPECT_TRUE(root.GetList("p.l", &list) && root.GetListWithoutPathExpansion("k.l", &list));
  EXPECT_TRUE(root.GetDictionaryWithoutPathExpansion("k.o", &dictionary));
  // As a path, "k.l" asks for a key "k" that does not exist; as a plain key, "p.l" is not there
  // because the setter split it.
  EXPECT_FALSE(root.GetList("k.l", &list) || root.GetListWithoutPathExpansion("p.l", &list));
  EXPECT_TRUE(root.HasKey("k.b"));
  EXPECT_FALSE(root.HasKey("p.b"));

  root.SetString("plain", "text");
  EXPECT_TRUE(root.GetStringASCII("plain", &narrow));
  EXPECT_FALSE(root.GetStringASCII("p.n", &narrow));
  // Still the text of the successful call, so the refused one wrote nothing.
  EXPECT_EQ(narrow, "text");
}

TEST(Dictionary, KeysComeInTheOrderOfTheirUnsignedBytes) {
  // The key é begins with the byte C3. Compared as signed characters it would be negative and come
  // before "Z", so its place at the end proves an unsigned comparison.
  const auto dictionary = Tree<DictionaryValue>(R"({"é": 0, "ab": 0, "a": 0, "Z": 0, "": 0})");
  std::vector<std::string> keys;
  for (auto key = dictionary->begin_keys(); key != dictionary->end_keys(); ++key) {
    keys.push_back(*key);
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"", "Z", "a", "ab", "é"}));
}

TEST(Dictionary, MergeJoinsDictionariesAndReplacesAllElse) {
  const auto target = Tree<DictionaryValue>(R"({"a":{"x":1,"y":1},"b":{"x":1},"c":1,"l":[1]})");
  // Covers a key on both sides with dictionaries, which are joined, and with anything else, where
  // the source wins. Lists are replaced, not appended to, and "a.z" is copied as a single key
  // instead of a path into a.
  const std::string kSource = R"({"a":{"y":2},"a.z":2,"b":2,"c":{"x":2},"l":[2]})";
  const auto source = Tree<DictionaryValue>(kSource);
  target->MergeDictionary(source.get());
  EXPECT_EQ(Text(*target), R"({"a":{"x":1,"y":2},"a.z":2,"b":2,"c":{"x":2},"l":[2]})");
  EXPECT_EQ(Text(*source), kSource);
}

TEST(Dictionary, MergesAChildThatTheMergeReplaces) {
  const auto root = Tree<DictionaryValue>(R"({"a": {"a": 1, "b": 2}})");
  const DictionaryValue* child = nullptr;
  ASSERT_TRUE(root->GetDictionary("a", &child));
  // The source lies inside the target under "a", and its own entry "a" replaces that very place.
  // The merge must still be able to read "b" afterwards, so the child may not be deleted while it
  // is in use.
  root->MergeDictionary(child);
  EXPECT_EQ(Text(*root), R"({"a":1,"b":2})");
}

TEST(Dictionary, PrunedCopyDropsContainersWithoutContent) {
  // Pruning works from the inside out: in [[], {"x": []}] the x goes first, which empties its
  // dictionary and then the whole list. Null and an empty string count as content, and the root
  // stays even when nothing is left in it.
  const auto pruned = [](const char* json) {
    return qxtest::Outcome(Tree<DictionaryValue>(json)->DeepCopyWithoutEmptyChildren());
  };
  EXPECT_EQ(pruned(R"({"a": {}, "b": [[], {"x": []}], "c.d": [[], null, {"x": "", "y": {}}]})"),
            R"({"c.d":[null,{"x":""}]})");
  EXPECT_EQ(pruned(R"({"a": {}})"), "{}");
}

TEST(Dictionary, DeletesWhatItHoldsUnlessTheCallerTakesIt) {
  int alive = 0;
  Value* taken = nullptr;
  {
    DictionaryValue dictionary, other;
    // The second "a" deletes the first, and "a.b" deletes that one to make room for a dictionary.
    // Of the six values made, those at a.b, c.d, e and f remain.
    for (const char* path : {"a", "a", "a.b", "c.d", "e", "f"}) {
      dictionary.Set(path, new Counted(alive));
    }
    EXPECT_EQ(alive, 4);
    EXPECT_TRUE(dictionary.Remove("a.b", &taken));
    // Without a pointer to receive it the removed value is deleted, while the one taken above
    // stays counted. That brings the count from four to three.
    EXPECT_TRUE(dictionary.Remove("e", nullptr));
    dictionary.Swap(&other);
    EXPECT_TRUE(dictionary.empty());
    EXPECT_EQ(Text(other), R"({"a":{},"c":{"d":7},"f":7})");
    EXPECT_EQ(alive, 3);
  }
  // Both dictionaries are gone, and the taken value is now the caller's to delete.
  EXPECT_EQ(alive, 1);
  delete taken;
}

TEST(Dictionary, ReadOneTakesChangesAndOutlivesTheTreeItCameFrom) {
  auto root = Tree<DictionaryValue>(R"({"read": {"a": 1, "b": {"c": 2}, "d": "3"}})");
  DictionaryValue* read = nullptr;
  ASSERT_TRUE(root->GetDictionary("read", &read));
  EXPECT_TRUE(read->Remove("a", nullptr));
  // Adds five keys to a dictionary that was read with three, one of them removed just before, so
  // that it has to grow beyond what the reader gave it.
  for (const char* key : {"e", "f", "g", "h", "a"}) read->SetInteger(key, 4);
  Value* taken = nullptr;
  ASSERT_TRUE(read->Remove("b", &taken));
  const OwnedValue b(taken);

  DictionaryValue built;
  built.SetInteger("x", 5);
  // Moves the entries that were read into a dictionary that outlives the tree, and leaves the
  // built entry behind in the tree.
  read->Swap(&built);
  EXPECT_EQ(Text(*root), R"({"read":{"x":5}})");
  root.reset();
  // Everything is checked after the root is gone, so neither the entries nor the taken value may
  // depend on memory that the tree alone kept alive.
  EXPECT_EQ(Text(built), R"({"a":4,"d":"3","e":4,"f":4,"g":4,"h":4})");
  EXPECT_TRUE(built.Remove("d", nullptr));
  built.SetString("d", "6");
  EXPECT_EQ(Text(built), R"({"a":4,"d":"6","e":4,"f":4,"g":4,"h":4})");
  EXPECT_EQ(Text(*b), R"({"c":2})");
}

TEST(List, StoresAtAnyIndexAndPadsWithNulls) {
  ListValue list;
  // Setting past the end fills the gap: the list becomes [null,null,1]. The next call overwrites
  // index 0, and the insertion shifts the rest to give [2,3,null,1].
  EXPECT_TRUE(list.Set(2, Value::CreateIntegerValue(1)));
  EXPECT_TRUE(list.Set(0, Value::CreateIntegerValue(2)));
  EXPECT_TRUE(list.Insert(1, Value::CreateIntegerValue(3)));
  // An index equal to the size is allowed and appends.
  EXPECT_TRUE(list.Insert(4, Value::CreateIntegerValue(4)));
  list.AppendBoolean(true);
  list.AppendDouble(1);
  list.AppendStrings(std::vector<std::string>{"a", "b"});
  list.AppendStrings(std::vector<std::wstring>{L"c"});
  EXPECT_EQ(Text(list), R"([2,3,null,1,4,true,1.0,"a","b","c"])");
}

TEST(List, FindsAndRemovesTheFirstEqualElement) {
  const auto list = Tree<ListValue>("[1.0, 1, 2, 1]");
  const qx::FundamentalValue one(1), three(3);
  size_t index = 0;
  // The double 1.0 at index 0 does not equal the integer 1, so the first match is at index 1.
  EXPECT_EQ(list->Find(one) - list->begin(), 1);
  EXPECT_EQ(list->Find(three), list->end());
  EXPECT_TRUE(list->Remove(one, &index));
  EXPECT_FALSE(list->Remove(three, &index));
  // Still the index from the successful removal; the failed one leaves it alone.
  EXPECT_EQ(index, 1u);
  EXPECT_EQ(Text(*list), "[1.0,2,1]");
}

TEST(List, DeletesWhatItHoldsUnlessTheCallerTakesIt) {
  int alive = 0;
  Value* taken = nullptr;
  {
    ListValue list, other;
    // Lives on the stack, so a list that deleted or kept it after refusing would fail here. Index
    // 1 lies beyond the end of an empty list, and Insert does not pad.
    Counted refused(alive);
    EXPECT_FALSE(list.Insert(1, &refused));
    EXPECT_TRUE(list.AppendIfNotPresent(new Counted(alive)));
    // The second value equals the first, and this call deletes what it refuses, unlike Insert
    // above. A caller must not use the pointer afterwards.
    EXPECT_FALSE(list.AppendIfNotPresent(new Counted(alive)));
    // Index 0 replaces an element and the other two append, which makes three elements plus the
    // refused value.
    for (const size_t index : {0, 1, 2}) list.Set(index, new Counted(alive));
    EXPECT_EQ(alive, 4);
    EXPECT_FALSE(list.Remove(3, &taken));
    EXPECT_TRUE(list.Remove(2, &taken));
    // Deletes the element, as no pointer is given to receive it. The three left are the refused
    // one, the taken one and the single element of the list.
    list.Erase(list.begin(), nullptr);
    list.Swap(&other);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(Text(other), "[7]");
    EXPECT_EQ(alive, 3);
  }
  EXPECT_EQ(alive, 1);
  delete taken;
}

TEST(List, ReadStringsOfAnyLengthOutliveTheListAndEachOther) {
  // Short, long and empty texts, since a reader may store them in different ways; the long ones
  // stand between short ones.
  const std::vector<std::string> texts = {"a", std::string(5000, 'b'), std::string(20000, 'c'), "d",
                                          ""};
  std::string json;
  for (const std::string& text : texts) json += (json.empty() ? "[\"" : ",\"") + text + '"';
  auto list = Tree<ListValue>(json + ']');
  std::vector<Value*> taken;
  // From the back to the front, so that no removal shifts an index that is still to come.
  for (const size_t index : {4, 2, 0}) {
    ASSERT_TRUE(list->Remove(index, &taken.emplace_back()));
  }
  EXPECT_EQ(Text(*list), "[\"" + texts[1] + "\",\"" + texts[3] + "\"]");
  list.reset();

  // Values may go on any thread.
  std::thread([&] {
    for (size_t i = 0; i < taken.size(); ++i) {
      std::string text;
      EXPECT_TRUE(taken[i]->GetAsString(&text));
      // Undoes the order of removal: the values taken at 0, 1 and 2 came from the indexes 4, 2 and
      // 0.
      EXPECT_EQ(text, texts[texts.size() - 1 - 2 * i]);
      delete taken[i];
    }
  }).join();
}

TEST(StringValue, OneKeptFromATreeHoldsLittleMoreThanItself) {
  constexpr int kReads = 200;
  // What a kept value may hold beyond its text, its object and the header ahead of it.
  constexpr size_t kMostBeyondItself = 4 << 10;
  constexpr size_t kHeaderAndAlignment = 2 * alignof(std::max_align_t);
  using Take = std::function<Value*(Value&)>;
  // texts(2, 3, true) gives {"0":"aaa","1":"bbb"}; without keys it is ["aaa","bbb"].
  const auto texts = [](size_t count, size_t length, bool keyed) {
    std::string json;
    for (size_t i = 0; i < count; ++i) {
      json += json.empty() ? (keyed ? '{' : '[') : ',';
      if (keyed) json += "\"" + std::to_string(i) + "\":";
      json += '"' + std::string(length, static_cast<char>('a' + i % 26)) + '"';
    }
    return json + (keyed ? '}' : ']');
  };
  const auto from_list = [](size_t index) -> Take {
    return [index](Value& root) {
      Value* taken = nullptr;
      // The cast is unchecked, so the json of a row must have a list as its root here, and a
      // dictionary for the other helper.
      EXPECT_TRUE(static_cast<ListValue&>(root).Remove(index, &taken));
      return taken;
    };
  };
  const auto from_dictionary = [](const std::string& key) -> Take {
    return [key](Value& root) {
      Value* taken = nullptr;
      EXPECT_TRUE(static_cast<DictionaryValue&>(root).Remove(key, &taken));
      return taken;
    };
  };
  const struct {
    const char* shape;
    size_t length;
    std::string json;
    Take take;
  } kCases[] = {
      {"the last of many short", 20, texts(4000, 20, false), from_list(3999)},
      {"one amid many short", 20, texts(4000, 20, false), from_list(2000)},
      {"one amid many keyed", 20, texts(4000, 20, true), from_dictionary("2000")},
      {"one amid long", 900, texts(300, 900, false), from_list(150)},
      {"one amid longer", 5000, texts(40, 5000, false), from_list(20)},
  };
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.shape);
    std::vector<OwnedValue> kept;
    // Done before the first measurement, so that the vector's own growth is not charged to the
    // kept values.
    kept.reserve(kReads);
    // Whatever a first read sets up for good is not the kept value's.
    delete row.take(*Tree(row.json));
    const size_t before = HeapBytesInUse();
    // The tree is a temporary and is destroyed at the end of this statement, leaving just the
    // value taken from it. If that value kept the tree's text alive, the first shape would hold
    // 80,000 bytes of text for each read.
    for (int read = 0; read < kReads; ++read) kept.emplace_back(row.take(*Tree(row.json)));
    const size_t held = (HeapBytesInUse() - before) / kReads;
    EXPECT_LE(held, kMostBeyondItself + sizeof(qx::StringValue) + row.length + kHeaderAndAlignment);

    std::string text;
    EXPECT_TRUE(kept.back()->GetAsString(&text));
    EXPECT_EQ(text.size(), row.length);
  }
}

TEST(StringValue, ReadOnesCostWhatTheyHoldAtEveryLength) {
  // Not a power of two, so that the list's room for pointers is more than it holds while it grows.
  constexpr size_t kStrings = 600;
  // Around the lengths where one more string fits a block of 4 KiB, and where a string is given
  // memory of its own.
  constexpr size_t kLengths[] = {1,    8,    100,  255,  256,  300,  368,  400,  463,  470,
                                 540,  568,  638,  694,  778,  869,  969,  980,  984,  985,
                                 1000, 1023, 1024, 1100, 1337, 2000, 2039, 2040, 2041, 2048,
                                 3000, 4000, 4055, 4056, 4095, 4096, 5000, 8192};
  for (const size_t length : kLengths) {
    SCOPED_TRACE(length);
    std::string json = "[";
    for (size_t i = 0; i < kStrings; ++i) {
      json += (i == 0 ? "\"" : ",\"") + std::string(length, static_cast<char>('a' + i % 26)) + '"';
    }
    json += ']';
    // Lets a first read set up whatever stays for good, so that it does not count against the
    // first length.
    delete qx::JSONReader::Read(R"(["warm"])");
    const size_t before = HeapBytesInUse();
    const auto list = Tree<ListValue>(json);
    const double each = static_cast<double>(HeapBytesInUse() - before) / kStrings;
    // The value and its text in units of 16 bytes, with the header ahead of it, and the pointer.
    const double value_and_pointer = 16 * ((length + 40 + 15) / 16) + 8;
    // For length 100 the value and its text take 16 * (155 / 16) = 144 bytes, and the pointer
    // makes it 152, so the limit is 167.2 bytes for each string.
    if (length < 4096) {
      EXPECT_LE(each, 1.10 * value_and_pointer);
    }
    // Lengths from 256 to 4095 must meet both limits; from 4096 on this one applies alone. At 256
    // it allows 1.15 * 320 = 368 bytes.
    if (length >= 256) {
      EXPECT_LE(each, 1.15 * (length + 64));
    }
    EXPECT_EQ(list->GetSize(), kStrings);
  }
}

TEST(Containers, OneKeptFromATreeHoldsAtMost4KiBBeyondItselfWhereverItLay) {
  constexpr size_t kElements = 160;
  constexpr int kReads = 8;
  constexpr size_t kMostBeyondItself = 4 << 10;
  const struct {
    const char* shape;
    std::string element;
  } kCases[] = {
      {"dictionaries", R"({"a":"12345678","b":"abcdefgh"})"},
      {"lists", R"(["12345678","abcdefgh"])"},
      {"lists of lists", R"([["12345678"],["abcdefgh",{"c":"ABCDEFGH"}]])"},
  };
  for (const auto& row : kCases) {
    std::string json = "[";
    for (size_t i = 0; i < kElements; ++i) json += (i == 0 ? "" : ",") + row.element;
    json += ']';
    delete qx::JSONReader::Read(json);
    // Tries each position, because what a kept element holds on to may depend on which elements
    // were stored next to it.
    for (size_t position = 0; position < kElements; ++position) {
      SCOPED_TRACE(row.shape + " at "s + std::to_string(position));
      // Both vectors get their full size before the first measurement, so that only the values are
      // counted.
      std::vector<OwnedValue> kept(kReads), copies(kReads);
      size_t before = HeapBytesInUse();
      for (OwnedValue& value : kept) {
        Value* taken = nullptr;
        // The tree dies with this statement, and the element must survive it.
        EXPECT_TRUE(Tree<ListValue>(json)->Remove(position, &taken));
        value.reset(taken);
      }
      const size_t held = HeapBytesInUse() - before;
      // A copy holds what the kept value holds and nothing beyond.
      before = HeapBytesInUse();
      for (int i = 0; i < kReads; ++i) copies[i].reset(kept[i]->DeepCopy());
      const size_t own = HeapBytesInUse() - before;
      // Compares averages over the eight reads. The copies are built by hand from the kept values,
      // so they show what the content costs without a reader's storage.
      EXPECT_LE(held / kReads, own / kReads + kMostBeyondItself);
      EXPECT_TRUE(kept.back()->Equals(copies.back().get()));
    }
  }
}

TEST(Dictionary, ReadWithOneKeyRepeatedHoldsOneEntry) {
  std::string json = "{";
  for (int i = 0; i < 200'000; ++i) json += R"("a":1,)";
  // Turns the last comma into the closing brace, which makes the text valid without the option for
  // trailing commas.
  json.back() = '}';
  delete qx::JSONReader::Read(R"({"a":1})");
  const size_t before = HeapBytesInUse();
  const auto dictionary = Tree<DictionaryValue>(json);
  // Even a single byte kept for each of the 200,000 repeats would go far beyond this bound, so
  // replaced entries must give their memory back.
  EXPECT_LT(HeapBytesInUse() - before, 1024u);
  EXPECT_EQ(Text(*dictionary), R"({"a":1})");
}

TEST(StringValue, WideTextIsStoredAsItsUTF8WithoutACheck) {
  const struct {
    std::wstring wide;
    // The b is added separately in the first row, because a hex escape runs on over every hex
    // digit and would swallow it.
    std::string utf8;
  } kCases[] = {
      {L"a\uFFFEb", "a\xEF\xBF\xBE"s + 'b'},
      {L"\uFDD0", "\xEF\xB7\x90"},
  };
  qxtest::LogCapture log;
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.utf8);
    const qx::StringValue constructed(row.wide);
    const OwnedValue created(Value::CreateStringValue(row.wide));
    DictionaryValue dictionary;
    dictionary.SetString("a.b", row.wide);
    dictionary.SetStringWithoutPathExpansion("c.d", row.wide);
    ListValue list;
    list.AppendString(row.wide);
    list.AppendStrings(std::vector{row.wide});
    // A single check after all the setters; none of them may report the noncharacter.
    EXPECT_EQ(log.TakeMessages(), "");

    std::string text;
    // The cast gives both pointers the same type, which the braced list needs to deduce its
    // element type.
    for (const Value* value : {&constructed, static_cast<const qx::StringValue*>(created.get())}) {
      EXPECT_TRUE(value->GetAsString(&text));
      EXPECT_EQ(text, row.utf8);
    }
    EXPECT_TRUE(dictionary.GetString("a.b", &text) && text == row.utf8);
    EXPECT_TRUE(dictionary.GetStringWithoutPathExpansion("c.d", &text) && text == row.utf8);
    for (const size_t index : {0, 1}) EXPECT_TRUE(list.GetString(index, &text) && text == row.utf8);
  }
}

TEST(Containers, StoringTheValueThatIsAlreadyThereKeepsIt) {
  qxtest::LogCapture log;
  int alive = 0;
  DictionaryValue dictionary;
  Value* const entry = new Counted(alive);
  dictionary.Set("a.b", entry);
  // Replacing an entry normally deletes the old value. When old and new are the same object that
  // would leave a dangling pointer, so the call has to report the mistake and keep the value.
  dictionary.Set("a.b", entry);
  // Only the start is compared, since more text follows the bracket.
  EXPECT_TRUE(log.TakeMessages().starts_with("Check failed: ins_res.first->second != in_value ("));

  ListValue list;
  Value* const element = new Counted(alive);
  list.Append(element);
  EXPECT_TRUE(list.Set(0, element));
  // The element is already present, so nothing is added, and it must not be deleted as an equal
  // but separate value would be.
  EXPECT_FALSE(list.AppendIfNotPresent(element));
  EXPECT_EQ(log.TakeMessages(), "Check failed: list_[index] != in_value. ");
  EXPECT_EQ(alive, 2);
}

TEST(Containers, NeverHoldANullPointer) {
  const auto dictionary = Tree<DictionaryValue>(R"({"a":1})");
  // Null is refused before the path is followed; otherwise the 1 at "a" would have been replaced
  // by a dictionary.
  dictionary->Set("a.b", nullptr);
  dictionary->SetWithoutPathExpansion("a", nullptr);
  EXPECT_EQ(Text(*dictionary), R"({"a":1})");

  ListValue list;
  list.Append(nullptr);
  // The refusal also comes before any padding, as the list is still empty at the end.
  EXPECT_FALSE(list.Set(2, nullptr));
  EXPECT_FALSE(list.Insert(0, nullptr));
  EXPECT_FALSE(list.AppendIfNotPresent(nullptr));
  EXPECT_TRUE(list.empty());
}

TEST(Containers, ReportTextThatIsNotUTF8AndStoreItAnyway) {
  qxtest::LogCapture log;
  DictionaryValue dictionary;
  // Makes two reports in this order, first for the value when it is built, then for the path when
  // it is stored, and stores both all the same.
  dictionary.SetString("\xFF", "\xFE");
  EXPECT_EQ(log.TakeMessages(),
            "Check failed: IsStringUTF8(in_value). \nCheck failed: IsStringUTF8(path). ");
  // A key that the dictionary holds is found, and stored to again, without another report.
  std::string text;
  EXPECT_TRUE(dictionary.GetStringWithoutPathExpansion("\xFF", &text));
  EXPECT_TRUE(dictionary.HasKey("\xFF") && dictionary.GetString("\xFF", &text));
  dictionary.SetInteger("\xFF", 1);
  // The text was copied out before the entry was replaced by an integer.
  EXPECT_EQ(text, "\xFE");
  EXPECT_EQ(log.TakeMessages(), "");

  // One that it does not hold is reported whatever is asked.
  EXPECT_FALSE(dictionary.HasKey("\xFE"));
  // The first part is a key that exists, but the path as a whole leads nowhere, and that is enough
  // for a report.
  EXPECT_FALSE(dictionary.Get("\xFF.b", nullptr));
  EXPECT_FALSE(dictionary.RemoveWithoutPathExpansion("\xFE", nullptr));
  EXPECT_FALSE(dictionary.Remove("a.\xFE", nullptr));
  // Replaces the integer with a dictionary to build the path. It reports once, because the full
  // path was not there before.
  dictionary.SetInteger("\xFF.b", 2);
  EXPECT_EQ(log.TakeMessages(),
            "Check failed: IsStringUTF8(key). \nCheck failed: IsStringUTF8(path). \n"
            "Check failed: IsStringUTF8(key). \nCheck failed: IsStringUTF8(path). \n"
            "Check failed: IsStringUTF8(path). ");
  // The path exists now, so it is found and removed without a check of its text.
  EXPECT_TRUE(dictionary.Remove("\xFF.b", nullptr));
  EXPECT_EQ(log.TakeMessages(), "");
}

}  // namespace

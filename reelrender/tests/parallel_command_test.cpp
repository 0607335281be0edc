#include "reelrender/parallel_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "reelrender/motion_blur.h"
#include "test_support.h"

namespace reelrender {
namespace {

using Args = std::vector<std::string>;

// A name a shell would act on if it were ever spliced into a command line.
const std::string kHostileScene = "it's $(touch owned) `touch owned`; a.pov";
const std::string kHostileOption = "Declare=Name=\"$(touch owned)'\"";

// Whether argv holds sequence, its words next to one another and in order.
bool has(const Args& argv, const Args& sequence) {
  // The words must be neighbours, so an option is checked together with its value. An empty
  // sequence would be found in any non-empty list.
  return std::search(argv.begin(), argv.end(), sequence.begin(), sequence.end()) != argv.end();
}

class ParallelRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WriteText(dir_ / kHostileScene, test::SceneText(0));
    test::WriteText(dir_ / "wood.inc", "");
    request_.scenes = {dir_ / kHostileScene};
    request_.povrayOptions = {kHostileOption, "+Q9"};
    request_.withFiles = {dir_ / "wood.inc"};
    request_.width = 64;
    request_.height = 48;
  }

  ParallelRun run_for(const RenderRequest& request) {
    planned_ = PlanFrames(request);
    EXPECT_TRUE(planned_.plan) << planned_.problem;
    frames_.clear();
    for (const Frame& frame : planned_.plan->frames) frames_.push_back(&frame);
    return MakeParallelRun(request, *planned_.plan, frames_, "/scratch");
  }

  test::TempDir dir_;
  RenderRequest request_;
  PlanResult planned_;
  std::vector<const Frame*> frames_;
};

TEST_F(ParallelRunTest, UserTextReachesTheJobsOnlyThroughInputFiles) {
  const ParallelRun run = run_for(request_);
  const Args& argv = run.argv;
  ASSERT_FALSE(argv.empty());
  EXPECT_EQ(argv[0], "parallel");
  for (const std::string& argument : argv) {
    EXPECT_EQ(argument.find("owned"), std::string::npos) << argument;
    EXPECT_EQ(argument.find("wood.inc"), std::string::npos) << argument;
  }
  const auto command = std::find(argv.begin(), argv.end(), "sh");
  ASSERT_NE(command, argv.end());
  EXPECT_EQ(Args(command, argv.end()), (Args{"sh", "-c", "'" + FrameScript(request_) + "'", "sh", "{3}", "{4}", "{5}",
                                             "{6}", "{7}", "{9}", "{10}"}));
  // Each input file holds its NUL-terminated values; the user's text is there.
  std::string allFiles;
  for (const auto& [path, contents] : run.inputFiles) {
    EXPECT_EQ(path.rfind("/scratch/", 0), 0u) << path;
    ASSERT_FALSE(contents.empty());
    EXPECT_EQ(contents.back(), '\0') << path;
    allFiles += contents;
  }
  EXPECT_NE(allFiles.find("./" + kHostileScene + '\0'), std::string::npos);
  EXPECT_NE(allFiles.find(kHostileOption + '\0'), std::string::npos);
  EXPECT_NE(allFiles.find(std::string("./wood.inc") + '\0'), std::string::npos);
  EXPECT_EQ(run.joblog, "/scratch/joblog");
  EXPECT_EQ(run.results, "/scratch/results");
}

TEST_F(ParallelRunTest, OptionsOfAnOrdinaryRun) {
  const ParallelRun run = run_for(request_);
  const Args& argv = run.argv;
  EXPECT_TRUE(has(argv, {"--will-cite", "--null", "--link"}));
  EXPECT_TRUE(has(argv, {"--retries", "2"}));
  EXPECT_TRUE(has(argv, {"--joblog", "/scratch/joblog", "--results", "/scratch/results/{#}/"}));
  EXPECT_FALSE(has(argv, {"--jobs"}));
  EXPECT_FALSE(has(argv, {"--bar"}));
  for (const char* remote_only : {"--sshloginfile", "--workdir", "--transferfile", "--return", "--cleanup"}) {
    EXPECT_FALSE(has(argv, {remote_only})) << remote_only;
  }
  RenderRequest request = request_;
  request.jobs = 7;
  const Args argvWithJobs = run_for(request).argv;
  EXPECT_TRUE(has(argvWithJobs, {"--jobs", "7"}));
}

TEST_F(ParallelRunTest, HostsSendTheSceneAndTheFilesAndBringTheImageBack) {
  RenderRequest request = request_;
  request.hostsFile = "/home/me/hosts.slf";
  const ParallelRun run = run_for(request);
  const Args& argv = run.argv;
  EXPECT_TRUE(has(argv, {"--sshloginfile", "/home/me/hosts.slf", "--workdir", "...", "--transferfile", "{1}",
                         "--transferfile", "{8}", "--return", "{2}", "--cleanup"}));
  EXPECT_TRUE(has(argv, {"--jobs", "400%"})) << "four frames a core of each machine";
  request.jobs = 3;
  EXPECT_TRUE(has(run_for(request).argv, {"--jobs", "3"}));
  // -L: links go as the files they lead to.
  EXPECT_TRUE(has(argv, {"--rsync-opts", "-rLDzR --ignore-missing-args"}));
}

// The file of the input source `name`, split at its NULs.
Args SourceValues(const ParallelRun& run, const std::string& name) {
  for (const auto& [path, contents] : run.inputFiles) {
    if (path != "/scratch/" + name) continue;
    Args values;
    for (std::size_t at = 0, end; (end = contents.find('\0', at)) != std::string::npos; at = end + 1) {
      values.push_back(contents.substr(at, end - at));
    }
    return values;
  }
  return {"(no source " + name + ")"};
}

// Values as a job of several frames carries them: each in hexadecimal, with
// a space between.
std::string HexWords(const Args& values) {
  std::string text;
  for (const std::string& value : values) {
    text += text.empty() ? "" : " ";
    for (const unsigned char c : value) text += {"0123456789abcdef"[c >> 4], "0123456789abcdef"[c & 15]};
  }
  return text;
}

TEST_F(ParallelRunTest, AClockAnimationsFramesEachRenderAOneFrameSubset) {
  RenderRequest request = request_;
  request.animation = ClockAnimation{8, 10, "-0.5", "2", true};
  request.timeoutSeconds = 30;
  const ParallelRun run = run_for(request);
  EXPECT_EQ(SourceValues(run, "image-names"),
            (Args{"it's $(touch owned) `touch owned`; a08.png", "it's $(touch owned) `touch owned`; a09.png",
                  "it's $(touch owned) `touch owned`; a10.png"}));
  EXPECT_EQ(SourceValues(run, "outputs"), Args(3, ".it's $(touch owned) `touch owned`; a.part.png"));
  EXPECT_EQ(SourceValues(run, "temp-stems")[1], ".it's $(touch owned) `touch owned`; a.part09");
  EXPECT_EQ(SourceValues(run, "first-frame"), Args{"+KFI8"});
  EXPECT_EQ(SourceValues(run, "final-frame"), Args{"+KFF10"});
  EXPECT_EQ(SourceValues(run, "initial-clock"), Args{"+KI-0.5"});
  EXPECT_EQ(SourceValues(run, "final-clock"), Args{"+KF2"});
  EXPECT_EQ(SourceValues(run, "cyclic"), Args{"+KC"});
  EXPECT_EQ(SourceValues(run, "subset-first"), (Args{"+SF8", "+SF9", "+SF10"}));
  EXPECT_EQ(SourceValues(run, "subset-last"), (Args{"+EF8", "+EF9", "+EF10"}));
  // After the script: root, folder, scene, image, stem, output, POV-Ray's
  // animation options, then the user's ({16} is the --with file).
  const auto script = std::find(run.argv.begin(), run.argv.end(), "-c") + 1;
  EXPECT_EQ(Args(script + 1, run.argv.end()), (Args{"sh", "{3}", "{4}", "{5}", "{6}", "{7}", "{8}", "{9}", "{10}",
                                                    "{11}", "{12}", "{13}", "{14}", "{15}", "{17}", "{18}"}));
  EXPECT_TRUE(has(run.argv, {"--retries", "2", "--timeout", "30"}));
  EXPECT_NE(script->find("output=$6; shift 6; "), std::string::npos) << *script;
  EXPECT_NE(script->find("\"+O\\\"$output\\\"\""), std::string::npos) << *script;
  // Without --frames the script and its arguments are a series'.
  const ParallelRun series = run_for(request_);
  EXPECT_EQ(Args(std::find(series.argv.begin(), series.argv.end(), "-c") + 2, series.argv.end()),
            (Args{"sh", "{3}", "{4}", "{5}", "{6}", "{7}", "{9}", "{10}"}));
  EXPECT_FALSE(has(series.argv, {"--timeout"}));
  EXPECT_EQ(FrameScript(request_).find("output"), std::string::npos);
}

// A run of many frames for each slot on this machine hands each job several
// frames; the user's text still reaches the jobs only through input files.
TEST_F(ParallelRunTest, ManyFramesASlotMakeJobsOfSeveralFrames) {
  RenderRequest request = request_;
  request.scenes.clear();
  for (int i = 1; i <= 8; ++i) {
    const std::string scene = dir_ / (std::to_string(i) + kHostileScene);
    test::WriteText(scene, test::SceneText(0));
    request.scenes.push_back(scene);
  }
  request.jobs = 1;
  request.timeoutSeconds = 30;
  const ParallelRun run = run_for(request);
  EXPECT_EQ(run.frameRecords, "/scratch");
  for (const std::string& argument : run.argv) EXPECT_EQ(argument.find("owned"), std::string::npos) << argument;
  EXPECT_TRUE(has(run.argv, {"--joblog", "/scratch/joblog", "--results", "/scratch/results/{#}/", "--retries", "2",
                             "--jobs", "1", "sh", "-c", "'" + FramesScript(request) + "'", "sh", "{1}", "{2}",
                             "{=3 $_=join(\" \",map{Q(pack(\"H*\",$_))}split(/ /,$_,-1));uq()=}", "{4}", "{5}"}));
  // Each frame's try is stopped by the script, not the job by parallel.
  EXPECT_FALSE(has(run.argv, {"--timeout"}));
  EXPECT_NE(FramesScript(request).find("timeout --foreground -k 1 30 povray "), std::string::npos);
  EXPECT_EQ(SourceValues(run, "root"), Args{dir_.path()});
  EXPECT_EQ(SourceValues(run, "option-1"), Args{kHostileOption});
  // Four frames, two, one and one (frame_groups.h): the count and each
  // frame's number, folder, scene, image and stem, in hexadecimal.
  const Args jobs = SourceValues(run, "jobs");
  ASSERT_EQ(jobs.size(), 4u);
  const auto hex = HexWords;
  const std::string seventh = "7" + kHostileScene.substr(0, kHostileScene.size() - 4);
  EXPECT_EQ(jobs[2], hex({"1", "7", ".", seventh + ".pov", seventh + ".png", "." + seventh + ".part"}));
  EXPECT_EQ(jobs[0].substr(0, 5), hex({"4", "1"}));
  // With --hosts each frame stays a job of its own.
  request.hostsFile = "/home/me/hosts.slf";
  EXPECT_EQ(run_for(request).frameRecords, "");
}

// Motion blur's sub-frames: the same loop and subset as their frame's, each
// with its own shifted clocks, 16-bit PNG after the user's options.
TEST_F(ParallelRunTest, SubFramesCarryTheirOwnClocks) {
  RenderRequest request = request_;
  request.animation = ClockAnimation{1, 3, "0", "1"};
  request.motionBlur = MotionBlur{2, 0.5};
  planned_ = PlanFrames(request);
  ASSERT_TRUE(planned_.plan) << planned_.problem;
  const std::vector<Frame> subFrames = PlanSubFrames(request, planned_.plan->frames[1]);
  const std::vector<const Frame*> jobs = {&subFrames[0], &subFrames[1]};
  const ParallelRun run = MakeParallelRun(SubFrameRequest(request), *planned_.plan, jobs, "/scratch");
  EXPECT_EQ(SourceValues(run, "image-names"), (Args{".it's $(touch owned) `touch owned`; a2.blur1of2.png",
                                                    ".it's $(touch owned) `touch owned`; a2.blur2of2.png"}));
  EXPECT_EQ(SourceValues(run, "subset-first"), (Args{"+SF2", "+SF2"}));
  EXPECT_EQ(SourceValues(run, "first-frame"), Args{"+KFI1"});
  EXPECT_EQ(SourceValues(run, "final-frame"), Args{"+KFF3"});
  // clock_delta 0.5, open 0.25: offsets -0.0625 and 0.0625.
  EXPECT_EQ(SourceValues(run, "initial-clock"), (Args{"+KI-0.0625", "+KI0.0625"}));
  EXPECT_EQ(SourceValues(run, "final-clock"), (Args{"+KF0.9375", "+KF1.0625"}));
  EXPECT_EQ(SourceValues(run, "option-2"), Args{"+Q9"});
  EXPECT_EQ(SourceValues(run, "option-3"), Args{"+FN16"});
}

// In jobs of several (4 sub-frames on one slot: 1 and 2, 3, 4), each
// sub-frame carries its clocks among its own fields; no job shares them.
TEST_F(ParallelRunTest, SubFramesInJobsOfSeveralCarryTheirOwnClocks) {
  RenderRequest request = request_;
  request.animation = ClockAnimation{1, 3, "0", "1"};
  request.motionBlur = MotionBlur{4, 0.5};
  request.jobs = 1;
  planned_ = PlanFrames(request);
  ASSERT_TRUE(planned_.plan) << planned_.problem;
  const std::vector<Frame> subFrames = PlanSubFrames(request, planned_.plan->frames[1]);
  const std::vector<const Frame*> jobs = {&subFrames[0], &subFrames[1], &subFrames[2], &subFrames[3]};
  const RenderRequest subFrameRequest = SubFrameRequest(request);
  const ParallelRun run = MakeParallelRun(subFrameRequest, *planned_.plan, jobs, "/scratch");
  EXPECT_EQ(run.frameRecords, "/scratch");
  EXPECT_EQ(run.groups, (std::vector<std::vector<std::size_t>>{{0, 1}, {2}, {3}}));
  EXPECT_EQ(SourceValues(run, "first-frame"), Args{"+KFI1"});
  EXPECT_EQ(SourceValues(run, "initial-clock"), Args{"(no source initial-clock)"});
  EXPECT_EQ(SourceValues(run, "final-clock"), Args{"(no source final-clock)"});
  // clock_delta 0.5, open 0.25: offsets -0.09375, -0.03125, 0.03125, 0.09375.
  const Args values = SourceValues(run, "jobs");
  ASSERT_EQ(values.size(), 3u);
  const std::string stem = ".it's $(touch owned) `touch owned`; a";
  EXPECT_EQ(values[0], HexWords({"2", "1", ".", kHostileScene, stem + "2.blur1of4.png", stem + ".blur1of4.part2",
                                 stem + ".blur1of4.part.png", "2", "+KI-0.09375", "+KF0.90625", "2", ".", kHostileScene,
                                 stem + "2.blur2of4.png", stem + ".blur2of4.part2", stem + ".blur2of4.part.png", "2",
                                 "+KI-0.03125", "+KF0.96875"}));
  EXPECT_EQ(values[2].substr(values[2].size() - HexWords({"+KI0.09375", "+KF1.09375"}).size()),
            HexWords({"+KI0.09375", "+KF1.09375"}));
  const std::string script = FramesScript(subFrameRequest);
  EXPECT_NE(script.find("root=$1; records=$2; kfi=$3; kff=$4; left=$5; shift 5;"), std::string::npos) << script;
  EXPECT_NE(script.find("output=$6; number=$7; ki=$8; kf=$9; shift 9;"), std::string::npos) << script;
  EXPECT_NE(script.find(" \"$kfi\" \"$kff\" \"$ki\" \"$kf\" \"+SF$number\" \"+EF$number\""), std::string::npos);
}

TEST(FrameScript, CarriesTheRequestsPovRayOptions) {
  RenderRequest request;
  request.width = 64;
  request.height = 48;
  request.format = ImageFormat::TgaRle;
  request.antialias = true;
  const std::string script = FrameScript(request);
  EXPECT_NE(script.find(" +W64 +H48 -D +FC +A0.3 \"$@\""), std::string::npos) << script;
  EXPECT_EQ(script.find_first_of("{}'\n"), std::string::npos) << "parallel and the outer quotes read these";
  request.format = ImageFormat::Tga;
  request.antialias = false;
  EXPECT_NE(FrameScript(request).find(" +W64 +H48 -D +FT \"$@\""), std::string::npos);
  request.format = ImageFormat::Png;
  EXPECT_NE(FrameScript(request).find(" +W64 +H48 -D +FN \"$@\""), std::string::npos);
}

// The script run by sh as parallel runs it, with a stand-in povray that
// records its arguments, writes what +O names and, as POV-Ray does while it
// renders, its render state beside it, and ends with the status the test
// asks for (POV-Ray removes the state itself when it succeeds).
class FrameScriptRun : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WriteScript(dir_ / "povray",
                      "#!/bin/sh\n"
                      "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$ARGS_FILE\"\n"
                      "for a in \"$@\"; do case $a in +O*) out=${a#+O\\\"}; out=${out%\\\"};; esac; done\n"
                      "[ \"$WRITE\" = yes ] && printf 'image' > \"$out\"\n"
                      "[ \"$STATUS\" = 0 ] || printf 'state' > \"${out%.*}.pov-state\"\n"
                      "echo 'POV-Ray says hello'\n"
                      "exit $STATUS\n");
    std::filesystem::create_directories(dir_ / "root/shot");
  }

  // Renders shot/NAME.pov, NAME "it's a" unless given.
  int run_script(const std::string& status, const std::string& write, const std::string& name = "it's a") {
    RenderRequest request;
    request.width = 32;
    request.height = 24;
    if (report_) request.reportFile = "page.html";
    return test::shell("cd " + test::quoted(dir_.path()) + " && PARALLEL_SSHLOGIN=: ARGS_FILE=" +
                       test::quoted(dir_ / "args") + " STATUS=" + status + " WRITE=" + write +
                       " PATH=" + test::quoted(dir_.path()) + ":$PATH sh -c " + test::quoted(FrameScript(request)) +
                       " sh " + test::quoted(dir_ / "root") + " ./shot " + test::quoted(name + ".pov") + " " +
                       test::quoted(name + ".png") + " " + test::quoted("." + name + ".part") + " '+Q9' 'x y' > " +
                       test::quoted(dir_ / "log") + (report_ ? " 2> " + test::quoted(dir_ / "marks") : std::string()));
  }

  test::TempDir dir_;
  bool report_ = false;  // the script of a run with --report
};

// With a report, the frame's start and end reach the job's standard error,
// apart from the log, whatever the end.
TEST_F(FrameScriptRun, WithAReportTheFramesStartAndEndAreMarkedApartFromTheLog) {
  report_ = true;
  const struct {
    const char* status;
    const char* write;
    int exit;
    const char* end;
    const char* log;
  } cases[] = {{"0", "yes", 0, "0", "POV-Ray says hello\n"},
               {"3", "yes", 3, "3", "POV-Ray says hello\n"},
               {"0", "no", 1, "1", "POV-Ray says hello\nreelrender: POV-Ray left no image .it's a.part.png\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status + std::string(c.write));
    EXPECT_EQ(run_script(c.status, c.write), c.exit);
    EXPECT_EQ(test::ReadText(dir_ / "marks"),
              "reelrender-report: start 1 on :\nreelrender-report: end 1 " + std::string(c.end) + "\n");
    EXPECT_EQ(test::ReadText(dir_ / "log"), c.log);
  }
  EXPECT_EQ(test::ReadText(dir_ / "root/shot/it's a.png"), "image");
  RenderRequest request;
  request.reportFile = "page.html";
  EXPECT_EQ(FrameScript(request).find_first_of("{}'\n"), std::string::npos)
      << "parallel and the outer quotes read these";
}

TEST_F(FrameScriptRun, RenamesTheImageOnlyWhenPovRaySucceeded) {
  ASSERT_EQ(run_script("0", "yes"), 0);
  EXPECT_EQ(test::ReadText(dir_ / "root/shot/it's a.png"), "image");
  EXPECT_FALSE(test::exists(dir_ / "root/shot/.it's a.part.png"));
  EXPECT_EQ(test::ReadText(dir_ / "args"), "+I\"it's a.pov\"\n+O\".it's a.part.png\"\n+W32\n+H24\n-D\n+FN\n+Q9\nx y\n");
  EXPECT_EQ(test::ReadText(dir_ / "log"), "POV-Ray says hello\n");
}

TEST_F(FrameScriptRun, AFailureRemovesTheTemporaryImageAndKeepsTheStatus) {
  EXPECT_EQ(run_script("3", "yes"), 3);
  EXPECT_EQ(test::FilesBelow(dir_ / "root"), std::vector<std::string>{}) << "no image, no half image, no state";
  EXPECT_EQ(run_script("0", "no"), 1);
  EXPECT_EQ(test::FilesBelow(dir_ / "root"), std::vector<std::string>{});
  EXPECT_EQ(test::ReadText(dir_ / "log"), "POV-Ray says hello\nreelrender: POV-Ray left no image .it's a.part.png\n");
}

// A name that starts with '-' reaches mv and rm as a name.
TEST_F(FrameScriptRun, NamesThatStartWithADashAreNames) {
  for (const std::string name : {"-a", "--help", "-"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(run_script("0", "yes", name), 0) << test::ReadText(dir_ / "log");
    EXPECT_EQ(test::ReadText(dir_ / ("root/shot/" + name + ".png")), "image");
    EXPECT_EQ(run_script("3", "yes", name), 3);
    EXPECT_EQ(test::FilesBelow(dir_ / "root"), std::vector<std::string>{"shot/" + name + ".png"})
        << "the state is removed";
    std::filesystem::remove(dir_ / ("root/shot/" + name + ".png"));
  }
}

// The script of a job of several frames run by sh as parallel runs it, with
// a stand-in povray that notes each scene it starts in "starts", writes what
// +O names, and for a scene with "fail" in its name says so and ends with
// status 3, for one with "hang" leaves a partial image and its render state
// and never ends.
class FramesScriptRun : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WriteScript(
        dir_ / "povray",
        "#!/bin/sh\n"
        "for a in \"$@\"; do case $a in +I*) in=$a;; +O*) out=${a#+O\\\"}; out=${out%\\\"};; esac; done\n"
        "echo \"$in\" >> " +
            test::quoted(dir_ / "starts") +
            "\n"
            "case $in in\n"
            "  *fail*) echo \"POV-Ray cannot read $in\"; exit 3;;\n"
            "  *hang*) printf half > \"$out\"; printf state > \"${out%.*}.pov-state\"; exec sleep 1000;;\n"
            "esac\n"
            "printf 'image' > \"$out\"\n"
            "echo \"POV-Ray rendered $in\"\n");
    std::filesystem::create_directories(dir_ / "root/shot");
    std::filesystem::create_directories(dir_ / "records");
  }

  // Renders shot/NAME.pov for each name, frame numbers from 1, as one job.
  int run_script(const std::vector<std::string>& names, const RenderRequest& request) {
    std::string frames = " " + std::to_string(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
      for (const std::string& field : {std::to_string(i + 1), std::string("./shot"), names[i] + ".pov",
                                       names[i] + ".png", "." + names[i] + ".part"}) {
        frames += " " + test::quoted(field);
      }
    }
    return test::shell("cd " + test::quoted(dir_.path()) + " && PARALLEL_SSHLOGIN=: PATH=" + test::quoted(dir_.path()) +
                       ":$PATH sh -c " + test::quoted(FramesScript(request)) + " sh " + test::quoted(dir_ / "root") +
                       " " + test::quoted(dir_ / "records") + frames + " '+Q9' > " + test::quoted(dir_ / "output") +
                       " 2>&1");
  }

  test::TempDir dir_;
};

// Each frame its own POV-Ray run, messages and end; the job fails when a
// frame did, and the job tried again renders only the frames not rendered.
TEST_F(FramesScriptRun, EachFrameIsItsOwnTryAndATryAgainSkipsTheRenderedFrames) {
  RenderRequest request;
  EXPECT_EQ(run_script({"it's a", "-fail", "c"}, request), 1);
  EXPECT_EQ(test::ReadText(dir_ / "starts"), "+I\"it's a.pov\"\n+I\"-fail.pov\"\n+I\"c.pov\"\n");
  EXPECT_EQ(test::FilesBelow(dir_ / "root"), (std::vector<std::string>{"shot/c.png", "shot/it's a.png"}));
  EXPECT_EQ(test::ReadText(dir_ / "records/frame-1.out"), "POV-Ray rendered +I\"it's a.pov\"\n");
  EXPECT_EQ(test::ReadText(dir_ / "records/frame-2.out"), "POV-Ray cannot read +I\"-fail.pov\"\n");
  EXPECT_EQ(test::ReadText(dir_ / "records/frame-ends"), "1 0\n2 3\n3 0\n");
  EXPECT_TRUE(test::exists(dir_ / "records/frame-3.ok"));
  EXPECT_FALSE(test::exists(dir_ / "records/frame-2.ok"));
  EXPECT_EQ(test::ReadText(dir_ / "output"), "") << "every message is a frame's";
  std::filesystem::remove(dir_ / "starts");
  EXPECT_EQ(run_script({"it's a", "-fail", "c"}, request), 1);
  EXPECT_EQ(test::ReadText(dir_ / "starts"), "+I\"-fail.pov\"\n");
  EXPECT_EQ(test::ReadText(dir_ / "records/frame-ends"), "1 0\n2 3\n3 0\n2 3\n");
}

// With --timeout a frame's try is stopped when its time runs out (status
// 124), leaves no partial image or render state, and the next frame renders.
TEST_F(FramesScriptRun, ATryThatRunsOutOfItsTimeIsStoppedAndTheNextFrameRenders) {
  RenderRequest request;
  request.timeoutSeconds = 1;
  EXPECT_EQ(run_script({"hang", "b"}, request), 1);
  EXPECT_EQ(test::ReadText(dir_ / "records/frame-ends"), "1 124\n2 0\n");
  EXPECT_EQ(test::FilesBelow(dir_ / "root"), std::vector<std::string>{"shot/b.png"});
}

}  // namespace
}  // namespace reelrender

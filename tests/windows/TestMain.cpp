// The window tests share one application object; each class runs in turn.

#include <QApplication>
#include <QTest>

#include <memory>
#include <vector>

std::unique_ptr<QObject> MakeMainWindowTest();
std::unique_ptr<QObject> MakeTagDialogTest();
std::unique_ptr<QObject> MakeAboutBoxTest();
std::unique_ptr<QObject> MakeLayoutRuleTest();
std::unique_ptr<QObject> MakeRandomActionTest();

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    std::vector<std::unique_ptr<QObject>> tests;
    tests.push_back(MakeLayoutRuleTest());
    tests.push_back(MakeMainWindowTest());
    tests.push_back(MakeTagDialogTest());
    tests.push_back(MakeAboutBoxTest());
    tests.push_back(MakeRandomActionTest());
    int failures = 0;
    for (const auto &test : tests) {
        failures += QTest::qExec(test.get(), argc, argv);
    }
    return failures == 0 ? 0 : 1;
}

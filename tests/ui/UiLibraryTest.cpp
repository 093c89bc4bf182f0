/*
 * Checks that a plain widget reports itself visible once shown.
 */
#include "ui/UiLibrary.h"

#include <QWidget>
#include <gtest/gtest.h>

TEST(UiLibrary, WidgetsRunOffscreen)
{
    QWidget w;
    w.show();
    EXPECT_TRUE(w.isVisible());
}

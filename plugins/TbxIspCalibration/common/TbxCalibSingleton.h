#pragma once

#include <utility>

// The single object of a plug-in class (T derives from TbxCalibSingleton<T>): the
// start-up table builds it when the plug-in loads and destroys it when it unloads, and
// GetInstance returns it in between; GetInstance builds nothing.
template <typename T>
class TbxCalibSingleton
{
public:
    static T *GetInstance() { return s_instance; }
    static void CreateInstance()
    {
        if (!s_instance)
            s_instance = new T();
    }
    static void DestroyInstance() { delete std::exchange(s_instance, nullptr); }

protected:
    TbxCalibSingleton() = default;
    ~TbxCalibSingleton() = default;

private:
    static inline T *s_instance = nullptr;
};

#pragma once

// One compiled script with its persistent namespace. Each engine derives its own
// kind and runs only handles it made itself. A handle keeps alive what its code
// needs of the engine that made it, so it may outlive that engine safely; its
// owner releases it with ScriptingBase::Unload and then destroys it.
class ScriptingHandle
{
public:
    virtual ~ScriptingHandle() = default;

    // Frees the compiled code through the engine that made the handle; false
    // when there was nothing left to free.
    virtual bool ReleaseCode() = 0;

protected:
    ScriptingHandle() = default;
    ScriptingHandle(const ScriptingHandle&) = delete;
    ScriptingHandle& operator=(const ScriptingHandle&) = delete;
};
